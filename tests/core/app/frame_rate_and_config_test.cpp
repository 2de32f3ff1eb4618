/*
 * Covers the settings and helpers that control frame rate, screen sleep and objects kept across
 * scenes. Config_Essentials supplies the frame rates and vsync values that FrameRateController
 * applies, switching between a high and a low rate by requests, input and time. PreventSleeping
 * and the frame rate controller both read input through AppInputProbe, whose source the tests
 * replace to fake touches. Time passes only by stepping frames, about sixty to a second, so the
 * step counts stand for durations.
 */
#include <gtest/gtest.h>

#include "core/app/app_input_probe.h"
#include "core/app/config_essentials.h"
#include "core/app/frame_rate_controller.h"
#include "core/app/persistent.h"
#include "core/app/prevent_sleeping.h"
#include "engine/base/clock.h"
#include "engine/loop/application.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"
#include "tests/core/app/app_test_support.h"

namespace Vt::Essentials {
namespace {

using VSync = Config_Essentials::VSync;

class ConfigTest : public coretest::CoreAppTest {};

TEST_F(ConfigTest, WithoutAnInstanceTheConstantsAnswer) {
  EXPECT_EQ(Config_Essentials::getHighFPS(), 60);
  EXPECT_EQ(Config_Essentials::getLowFPS(), 30);
  EXPECT_EQ(Config_Essentials::getHighVSync(), VSync::EveryVBlank);
  EXPECT_EQ(Config_Essentials::getLowVSync(), VSync::SecondVBlank);
  // Without an instance the answer follows the application's own flag in both directions.
  engine::Application::setDebugBuild(true);
  EXPECT_TRUE(Config_Essentials::debugBuild());
  engine::Application::setDebugBuild(false);
  EXPECT_FALSE(Config_Essentials::debugBuild());
}

TEST_F(ConfigTest, EvaluationHookWinsOverTheInstanceField) {
  auto& c = make<Config_Essentials>("Config", [](Config_Essentials& c) {
    c.highFPS = 45;
    c.lowVSync = VSync::Off;
    c._debugBuild = true;
  });
  (void)c;
  EXPECT_EQ(Config_Essentials::getHighFPS(), 45);
  EXPECT_EQ(Config_Essentials::getLowVSync(), VSync::Off);
  EXPECT_TRUE(Config_Essentials::debugBuild());
  // Highest in rank: the rate is 60 with no instance, 45 from the instance field and 120 once this
  // hook is set.
  Config_Essentials::highFPSEval = [] { return 120; };
  EXPECT_EQ(Config_Essentials::getHighFPS(), 120);
}

TEST_F(ConfigTest, CreationLogsProductVersionAndTime) {
  engine::Application::setProductName("Bridges");
  // Freezes the clock at 5 March 2024, 14:07:09 UTC, so the logged date can be compared exactly;
  // it is written month first, as 03/05/2024.
  engine::Clock::setOverride(std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{14} +
                             std::chrono::minutes{7} + std::chrono::seconds{9});
  make<Config_Essentials>("Config", [](Config_Essentials& c) { c._applicationVersion = "1.2.3"; });
  EXPECT_LOGGED(log(), "Bridges\r\nVersion: 1.2.3\r\nTime: ");
  EXPECT_LOGGED(log(), " - Utc: 03/05/2024 14:07:09");
}

class FrameRateTest : public coretest::CoreAppTest {
 protected:
  FrameRateController& controller() {
    // Created on the first call only, so a test can use the static functions before any instance
    // exists.
    if (!frc_) frc_ = &make<FrameRateController>("FrameRate", [](FrameRateController& f) { f.debugLog = true; });
    return *frc_;
  }
  FrameRateController* frc_ = nullptr;
};

TEST_F(FrameRateTest, StartsHighAndFallsToLowAfterTheStartWindow) {
  controller().highFPSSecondsAtStart = 1.0f;
  step(1);
  EXPECT_TRUE(FrameRateController::isHighFPS());
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(FrameRateController::vSyncCount(), 1);
  EXPECT_LOGGED(log(), "[FrameRateController] Set Framerate to high(60) with vsync: 1");
  // Seventy frames are about 1.17 seconds, just past the one-second start window. The rate then
  // drops to 30 and vsync goes from 1 to 2.
  step(70);
  EXPECT_FALSE(FrameRateController::isHighFPS());
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_EQ(FrameRateController::vSyncCount(), 2);
}

TEST_F(FrameRateTest, OpenRequestsAndInputKeepTheHighRate) {
  // Without a start window the rate is low after two frames, so any later rise must come from a
  // request or a touch.
  controller().highFPSSecondsAtStart = 0.0f;
  step(2);
  ASSERT_FALSE(FrameRateController::isHighFPS());

  FrameRateController::beginRequestHighFPS();
  step(1);
  EXPECT_TRUE(FrameRateController::isHighFPS());
  FrameRateController::endRequestHighFPS();
  step(1);
  EXPECT_FALSE(FrameRateController::isHighFPS());

  AppInputProbe::setSource([] {
    AppInputState s;
    s.touchCount = 1;
    return s;
  });
  step(1);
  // Puts the normal source back after a single frame, so the touch is seen once and the hold time
  // starts from there.
  AppInputProbe::reset();
  EXPECT_TRUE(FrameRateController::isHighFPS());
  // 170 frames are about 2.8 seconds, still inside the three-second hold. The 20 that follow make
  // 190, about 3.2 seconds, and the rate falls.
  step(60 * 3 - 10);
  EXPECT_TRUE(FrameRateController::isHighFPS()) << "three real seconds after the touch";
  step(20);
  EXPECT_FALSE(FrameRateController::isHighFPS());
}

TEST_F(FrameRateTest, LaterShorterRequestKeepsTheEarlierDeadline) {
  controller();
  step(1);
  const float t = engine::Time::time();
  FrameRateController::requestHighFPSForSeconds(2);
  // Must not shorten the request before it: the deadline is the later of t + 1 and t + 2, so at
  // least t + 2.
  FrameRateController::requestHighFPSForSeconds(1);
  EXPECT_GE(controller().highFPSUntilGameTime(), t + 2.0f);
}

TEST_F(FrameRateTest, ChangedConfigurationTakesEffectNextFrame) {
  controller();
  step(1);
  // The controller reads the setting again as it runs, so the new rate applies one frame later
  // without a fresh request.
  Config_Essentials::highFPSEval = [] { return 90; };
  step(1);
  EXPECT_EQ(engine::Application::targetFrameRate(), 90);
}

TEST_F(FrameRateTest, UnbalancedEndWarnsAndRequestsWithoutInstanceAreHarmless) {
  // No controller exists yet, so these three calls must pass without an error and without creating
  // a high rate.
  FrameRateController::beginRequestHighFPS();
  FrameRateController::endRequestHighFPS();
  FrameRateController::requestHighFPSForSeconds(1);
  EXPECT_FALSE(FrameRateController::isHighFPS());
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 0) << log().dump();

  controller();
  // There is no open request to close: the call warns and the counter stays at 0 instead of going
  // negative, which would swallow the next begin.
  FrameRateController::endRequestHighFPS();
  EXPECT_LOGGED(log(), "[FrameRateController] EndRequestHighFPS() without prior BeginRequestHighFPS()");
  EXPECT_EQ(controller().requestCounter(), 0);
}

class PreventSleepingTest : public coretest::CoreAppTest {
 protected:
  int touches = 0;
  void SetUp() override {
    CoreAppTest::SetUp();
    // Reads the member at each probe, so a test changes the input simply by assigning touches
    // between steps.
    AppInputProbe::setSource([this] {
      AppInputState s;
      s.touchCount = touches;
      return s;
    });
  }
};

TEST_F(PreventSleepingTest, TouchKeepsTheScreenAwakeUntilTheDurationPassesWithoutTouch) {
  // An unusual value stands for the user's setting, so the later check can tell a true restore
  // from a default.
  engine::Screen::setSleepTimeout(120);
  make<PreventSleeping>("Sleep", [](PreventSleeping& p) { p.initialDurationSetInInspector = 2.0f; });
  EXPECT_FLOAT_EQ(PreventSleeping::duration(), 2.0f);
  touches = 1;
  step(3);
  EXPECT_TRUE(PreventSleeping::isSleepModeDisabled());
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
  touches = 0;
  // Sixty frames are one second without touch, under the two-second limit. The next 75 make 135
  // frames, about 2.25 seconds, and the old timeout of 120 comes back.
  step(60);
  EXPECT_TRUE(PreventSleeping::isSleepModeDisabled());
  step(75);
  EXPECT_FALSE(PreventSleeping::isSleepModeDisabled());
  EXPECT_EQ(engine::Screen::sleepTimeout(), 120);
  touches = 1;
  step(3);
  EXPECT_TRUE(PreventSleeping::isSleepModeDisabled());
}

TEST_F(PreventSleepingTest, LongGapBetweenChecksCountsAtMostOneSecond) {
  make<PreventSleeping>("Sleep", [](PreventSleeping& p) { p.initialDurationSetInInspector = 3.0f; });
  step(3);
  const float before = PreventSleeping::timeWithoutInput();
  app().setFrameTime(5.0);
  // Three frames of five seconds are 15 seconds by the clock, yet the counter rises by only 1. The
  // three-second limit is therefore not reached and the screen stays awake.
  step(3);
  EXPECT_NEAR(PreventSleeping::timeWithoutInput() - before, 1.0f, 1e-4f);
  EXPECT_TRUE(PreventSleeping::isSleepModeDisabled());
}

TEST_F(PreventSleepingTest, SwitchingOffRestoresTheSystemSetting) {
  engine::Screen::setSleepTimeout(30);
  // Set before the component exists and must still hold after it is created without a duration of
  // its own.
  PreventSleeping::setDuration(5.0f);
  make<PreventSleeping>("Sleep");
  step(3);
  ASSERT_TRUE(PreventSleeping::isSleepModeDisabled());
  // Zero switches the feature off at once: the saved timeout of 30 is back without a frame step.
  PreventSleeping::setDuration(0.0f);
  EXPECT_FALSE(PreventSleeping::isSleepModeDisabled());
  EXPECT_EQ(engine::Screen::sleepTimeout(), 30);
  EXPECT_FLOAT_EQ(PreventSleeping::duration(), 0.0f);
}

TEST(PersistentName, WrapsOnceInBrackets) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A leading bracket alone marks a name as wrapped, so "[x" stays as it is, while an empty name
  // becomes "[]".
  for (const Case c : {Case{"Audio", "[Audio]"}, Case{"", "[]"}, Case{"[Audio]", "[Audio]"}, Case{"[x", "[x"}}) {
    EXPECT_EQ(Persistent::getPersistentSceneObjectName(c.in), c.out) << c.in;
    // Wrapping a wrapped name changes nothing, so the function may be applied to the same object
    // repeatedly.
    EXPECT_EQ(Persistent::getPersistentSceneObjectName(Persistent::getPersistentSceneObjectName(c.in)), c.out);
  }
}

class PersistentTest : public coretest::CoreAppTest {};

TEST_F(PersistentTest, ObjectSurvivesASceneLoadWithBracketName) {
  auto& p = make<Persistent>("Music");
  engine::Ref<engine::SceneObject> obj(&p.sceneObject());
  EXPECT_EQ(obj->name(), "[Music]");
  // Loads a scene over the current one; the Ref would turn false if the object were destroyed with
  // the old scene.
  engine::Engine::instance().scenes().loadScene(0);
  step(2);
  EXPECT_TRUE(obj);
}

}  // namespace
}  // namespace Vt::Essentials
