// Routines by name: the parameter reaches the routine, stopping by name ends only that name's
// routines of that behaviour, and a finished routine is forgotten.
#include "core/scene_helpers/host_behaviour_extension.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"

namespace {

namespace X = Vt::Essentials::HostBehaviourExtension;

class RoutineHost : public engine::HostBehaviour {
  ENGINE_TYPE(RoutineHost, "Tests.RoutineHost", engine::HostBehaviour)
};

std::vector<std::string> ticks;

// Notes its parameter once a frame, `frames` times.
engine::Routine ticking(const std::any& parameter, int frames) {
  const std::string tag = std::any_cast<std::string>(parameter);
  for (int i = 0; i < frames; ++i) {
    ticks.push_back(tag);
    co_yield nullptr;
  }
}

class HostBehaviourExtensionTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app().types().add<RoutineHost>();
    startEmpty();
    ticks.clear();
    a = &engine::SceneObject::create("A").addComponent<RoutineHost>();
    b = &engine::SceneObject::create("B").addComponent<RoutineHost>();
  }
  static X::ParameterRoutine forFrames(int frames) {
    return [frames](const std::any& p) { return ticking(p, frames); };
  }
  RoutineHost* a = nullptr;
  RoutineHost* b = nullptr;
};

TEST_F(HostBehaviourExtensionTest, StartByNameWithAParameterAndStopOnlyThatNameOfThatBehaviour) {
  X::startCoroutine(*a, "Blink", forFrames(100), std::string("a-blink"));
  X::startCoroutine(*a, "Blink", forFrames(100), std::string("a-blink2"));
  X::startCoroutine(*a, "Walk", forFrames(100), std::string("a-walk"));
  X::startCoroutine(*b, "Blink", forFrames(100), std::string("b-blink"));
  EXPECT_EQ(ticks, (std::vector<std::string>{"a-blink", "a-blink2", "a-walk", "b-blink"})) << "the first step at once";
  EXPECT_EQ(X::runningCoroutines(*a, "Blink"), 2);
  X::stopCoroutine(*a, "Blink");
  EXPECT_EQ(X::runningCoroutines(*a, "Blink"), 0);
  EXPECT_EQ(X::runningCoroutines(*a, "Walk"), 1);
  EXPECT_EQ(X::runningCoroutines(*b, "Blink"), 1);
  ticks.clear();
  step(1);
  EXPECT_EQ(ticks.size(), 2u);
  EXPECT_NE(std::find(ticks.begin(), ticks.end(), "a-walk"), ticks.end());
  EXPECT_NE(std::find(ticks.begin(), ticks.end(), "b-blink"), ticks.end());
  // A name nothing runs under stops nothing.
  X::stopCoroutine(*b, "Walk");
  EXPECT_EQ(X::runningCoroutines(*b, "Blink"), 1);
}

TEST_F(HostBehaviourExtensionTest, AFinishedRoutineIsForgottenAndADestroyedHostsToo) {
  X::startCoroutine(*a, "Once", forFrames(1), std::string("once"));
  EXPECT_EQ(X::runningCoroutines(*a, "Once"), 1);
  step(2);
  EXPECT_EQ(X::runningCoroutines(*a, "Once"), 0);
  X::startCoroutine(*b, "Long", forFrames(100), std::string("long"));
  engine::destroyImmediate(b->sceneObject());
  b = nullptr;
  // Stopping on another host after the first one is gone touches nothing of it.
  X::stopCoroutine(*a, "Long");
  EXPECT_EQ(X::runningCoroutines(*a, "Long"), 0);
  // An empty routine starts nothing.
  X::startCoroutine(*a, "None", {}, std::string("none"));
  EXPECT_EQ(X::runningCoroutines(*a, "None"), 0);
}

}  // namespace
