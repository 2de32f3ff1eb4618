/*
 * Checks how frame time is turned into fixed steps and how the game clocks behave under scaling.
 * The headless configuration supplies a constant frame time, so the number of steps in a frame is
 * predictable. A parameterised suite compares step counts frame by frame, and the remaining tests
 * read the clocks from inside and outside the callbacks.
 */
#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "engine/testing/engine_test.h"
#include "probe.h"

using namespace engine;
using enginetest::FixedCounter;

namespace {

struct FixedCase {
  // GoogleTest calls this to describe the parameter when a case fails.
  friend void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.frameTime << "/" << c.fixedDelta; }
  double frameTime;
  double fixedDelta;
  // Expected fixed steps for each frame; its length also sets how many frames the test runs.
  std::vector<int> perFrame;
};

class FixedSteps : public engine::testing::EngineTest, public ::testing::WithParamInterface<FixedCase> {
 protected:
  HeadlessConfig config() const override {
    HeadlessConfig c;
    c.frameTime = GetParam().frameTime;
    c.fixedDelta = GetParam().fixedDelta;
    return c;
  }
};

TEST_P(FixedSteps, CountPerFrameIsExact) {
  startEmpty();
  auto& f = SceneObject::create("F").addComponent<FixedCounter>();
  const auto& expected = GetParam().perFrame;
  step(static_cast<int>(expected.size()));
  EXPECT_EQ(f.perFrame, expected);
}

// Leftover time carries over. At 1/60 s per frame and 0.02 s per step, frame 1 has 0.0167 s and
// runs none, frame 2 reaches 0.0333 s and runs one. Six frames make 0.1 s, five steps, so frame 7
// runs none again.
INSTANTIATE_TEST_SUITE_P(Time, FixedSteps,
                         ::testing::Values(FixedCase{1.0 / 60, 0.02, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
                                           FixedCase{0.02, 0.02, {1, 1, 1, 1}},
                                           FixedCase{0.05, 0.02, {2, 3, 2, 3}},
                                           // frames longer than the maximum delta are clipped to 1/3 s
                                           FixedCase{1.0, 0.1, {3, 3, 3}}),
                         [](const ::testing::TestParamInfo<FixedCase>& i) {
                           // Test names may not contain a decimal point, so times become whole
                           // microseconds, rounded by adding 0.5: 1/60 s gives Frame16667us.
                           return "Frame" + std::to_string(static_cast<int>(i.param.frameTime * 1e6 + 0.5)) + "us_Fixed" +
                                  std::to_string(static_cast<int>(i.param.fixedDelta * 1e6 + 0.5)) + "us";
                         });

class TimeTest : public engine::testing::EngineTest {};

struct Spy : HostBehaviour {
  ENGINE_TYPE(Spy, "Test.TimeSpy", HostBehaviour)
 public:
  // The -1 start values cannot pass for a real delta if a callback never runs.
  float fixedDeltaSeen = -1, frameDeltaSeen = -1;
  bool inFixed = false;

 protected:
  void onFixedStep() override {
    fixedDeltaSeen = Time::deltaTime();
    inFixed = Time::inFixedStep();
  }
  void onFrame() override { frameDeltaSeen = Time::deltaTime(); }
};

TEST_F(TimeTest, ClocksAdvanceAndDeltaIsFixedInsideFixedStep) {
  startEmpty();
  auto& s = SceneObject::create("S").addComponent<Spy>();
  step(3);
  EXPECT_FLOAT_EQ(s.fixedDeltaSeen, 0.02f);
  EXPECT_TRUE(s.inFixed);
  EXPECT_NEAR(s.frameDeltaSeen, 1.0f / 60, 1e-6);
  EXPECT_EQ(Time::frameCount(), 3);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 3.0 / 60, 1e-5);
  EXPECT_FALSE(Time::inFixedStep());
}

TEST_F(TimeTest, ZeroTimeScaleStopsFixedStepsButRealTimeGoesOn) {
  startEmpty();
  auto& f = SceneObject::create("F").addComponent<FixedCounter>();
  // Scaled time gains nothing at 0, so no fixed step ever becomes due, while unscaled time still
  // gains 10/60 s.
  Time::setTimeScale(0);
  step(10);
  EXPECT_EQ(f.fixed, 0);
  EXPECT_FLOAT_EQ(Time::time(), 0.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_NEAR(Time::unscaledTime(), 10.0 / 60, 1e-5);
  Time::setTimeScale(-3);  // clamped
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TimeTest, FixedDeltaCanBeChangedAtRunTime) {
  startEmpty();
  auto& f = SceneObject::create("F").addComponent<FixedCounter>();
  // Step and frame are now equally long, so six frames give six steps; at 0.02 s they would give
  // five.
  Time::setFixedDeltaTime(1.0f / 60);
  step(6);
  EXPECT_EQ(f.fixed, 6);
}

}  // namespace
