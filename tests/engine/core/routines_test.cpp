/*
 * Checks when routines and tasks continue within a frame and what stops them. A routine runs at
 * once up to its first co_yield, and the yielded value decides when it goes on: null waits for the
 * next frame, and other waits cover the end of the frame or real time. The tests start small
 * coroutines on a Probe, step frames and compare the journal, counters or frame numbers. The
 * coroutines write to locals of the test by reference, so those must live as long as the routine
 * can run.
 */
#include <gtest/gtest.h>

#include "engine/async/task.h"
#include "engine/async/yielded.h"
#include "engine/loop/time.h"
#include "engine/testing/engine_test.h"
#include "probe.h"

using namespace engine;
using enginetest::journal;
using enginetest::Probe;

namespace {

class Routines : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    journal().clear();
    startEmpty();
  }
  // Steps one frame so that create, enable, start and the first frame are over, then clears the
  // journal. Later lines then come from the routine or from ordinary frames.
  Probe& probe() {
    auto& p = SceneObject::create("Host").addComponent<Probe>();
    step(1);
    journal().clear();
    return p;
  }
};

Routine nullThenNote(int& frameSeen) {
  journal().push_back("routine.begin");
  co_yield nullptr;
  frameSeen = static_cast<int>(Time::frameCount());
  journal().push_back("routine.resumed");
}

// The resumption falls between onFrame and onLateFrame of the following frame, so onLateFrame can
// already see what the routine did.
TEST_F(Routines, NullResumesNextFrameAfterFrameAndBeforeLateFrame) {
  Probe& p = probe();
  int frameSeen = -1;
  const auto startedIn = Time::frameCount();
  p.startRoutine(nullThenNote(frameSeen));
  EXPECT_EQ(journal(), std::vector<std::string>{"routine.begin"});  // first step at once
  step(1);
  EXPECT_EQ(frameSeen, startedIn + 1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"routine.begin", "probe.frame", "routine.resumed", "probe.late"}));
}

Routine endOfFrame() {
  co_yield waitEndOfFrame();
  journal().push_back("routine.endOfFrame");
}

TEST_F(Routines, WaitEndOfFrameResumesAfterLateFrame) {
  Probe& p = probe();
  p.startRoutine(endOfFrame());
  step(1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"probe.frame", "probe.late", "routine.endOfFrame"}));
}

Routine throwing() {
  co_yield nullptr;
  throw InvalidOperationError("routine failed");
  co_yield nullptr;
}

TEST_F(Routines, ExceptionIsLoggedWithContextAndEndsTheRoutine) {
  Probe& p = probe();
  // Static because the describer below is a lambda without captures, which can still reach a
  // static local.
  static const Object* lastContext = nullptr;
  Log::setEchoToStderr(true);
  Log::setContextDescriber([](const Object* o) {
    lastContext = o;
    return Object::describe(o);
  });
  auto h = p.startRoutine(throwing());
  step(1);
  // Puts the usual describer back, so later logging no longer goes through the lambda.
  Log::setContextDescriber(&Object::describe);
  EXPECT_TRUE(log().contains("InvalidOperationError: routine failed", LogType::Exception)) << log().dump();
  EXPECT_EQ(lastContext, &p);
  EXPECT_FALSE(p.isRoutineRunning(h));
  step(2);
  // Two more frames add no second message: a routine that threw is not resumed.
  EXPECT_EQ(log().count("routine failed"), 1);
}

Routine forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_yield nullptr;
  }
}

TEST_F(Routines, DeactivationStopsRoutinesButDisablingTheComponentDoesNot) {
  Probe& p = probe();
  int ticks = 0;
  auto h = p.startRoutine(forever(ticks));
  p.setEnabled(false);
  step(2);
  // One tick at the start and one for each of the two frames, even though the component is
  // disabled.
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(p.isRoutineRunning(h));
  p.setEnabled(true);
  // Deactivating the object, unlike disabling the component, ends the routine for good, so ticks
  // stays at 3.
  p.sceneObject().setActive(false);
  EXPECT_FALSE(p.isRoutineRunning(h));
  step(2);
  EXPECT_EQ(ticks, 3);
}

TEST_F(Routines, StartOnInactiveObjectIsRefused) {
  Probe& p = probe();
  p.sceneObject().setActive(false);
  int ticks = 0;
  EXPECT_FALSE(p.startRoutine(forever(ticks)));
  // The body never ran. Creating the routine does not execute it up to the first co_yield;
  // startRoutine does, and it refused.
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(log().contains("inactive", LogType::Error));
}

Task<void> afterNextFrame(std::int64_t& frameSeen) {
  co_await nextFrame();
  frameSeen = Time::frameCount();
}

TEST_F(Routines, NextFrameContinuationRunsInTheNextFrame) {
  std::int64_t seen = -1;
  const auto now = Time::frameCount();
  auto t = afterNextFrame(seen);
  // The task has not got past its co_await yet, so the value is untouched until a frame has begun.
  EXPECT_EQ(seen, -1);
  step(1);
  EXPECT_EQ(seen, now + 1);
}

Routine realWait(bool& done) {
  co_yield waitRealSeconds(0.5f);
  done = true;
}

TEST_F(Routines, RealTimeWaitEndsWhileTimeScaleIsZero) {
  Probe& p = probe();
  bool done = false;
  Time::setTimeScale(0);
  const float scaledBefore = Time::time();
  p.startRoutine(realWait(done));
  // The wait is bracketed: half a second has not passed after 29 frames but has after 31, which
  // leaves one frame of slack.
  step(29);
  EXPECT_FALSE(done);
  step(2);
  EXPECT_TRUE(done);
  // With the time scale at zero, scaled time stands still, so a wait measured in it would not end.
  EXPECT_FLOAT_EQ(Time::time(), scaledBefore);
}

}  // namespace
