// Sync behaviours: start before and after the start-up, the state sequence, interrupt and
// abort, a step cut off by a disable, and the asynchronous form.
#include "framework/lifecycle/sync_initialization_behaviour.h"

#include <gtest/gtest.h>

#include "framework/routines/yield.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace fwtest {
namespace {

using Vt::Essentials::SyncMode;
using Vt::Essentials::SyncState;
using Vt::Essentials::SyncStateChanged;
using Vt::Essentials::Yield;
using Vt::Essentials::yieldOf;
using Vt::Essentials::YieldState;

// Must be set before make(true): activating the object there starts awakeEx, which reads this gate
// straight away.
std::shared_ptr<Yield> gAwakeGate;

// Its step waits for `stepGate` when set, else finishes at once; `failStep` throws.
class Stepper : public Vt::Essentials::SyncInitializationBehaviour {
  ENGINE_TYPE(Stepper, "Tests.Stepper", Vt::Essentials::SyncInitializationBehaviour)
 public:
  std::shared_ptr<Yield> stepGate;
  bool failStep = false;
  bool gateAwake = false;
  std::vector<SyncMode> modes;
  std::vector<SyncState> seen;
  void record(SyncState s) { seen.push_back(s); }

 protected:
  // Without gateAwake the routine ends without a single yield, so the start-up is over by the time
  // make() returns and a sync request can run at once.
  engine::Routine awakeEx() override {
    if (gateAwake) co_yield yieldOf(gAwakeGate);
  }
  // The mode is noted before the failure and the wait, so the size of `modes` counts the steps
  // that were begun, whether or not they finished. The co_yield makes this a coroutine, so the
  // throw goes to the routine's promise.
  engine::Routine sync(SyncMode mode) override {
    modes.push_back(mode);
    if (failStep) throw engine::InvalidOperationError("step failed");
    if (stepGate) co_yield yieldOf(stepGate);
  }
};

class SyncBehaviourTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    app().types().add<Stepper>();
  }
  // The component is added while its object is inactive, so that gateAwake and the state listener
  // are in place before setActive(true) sets off the start-up. Settings made after make() returns,
  // such as stepGate, affect the sync step but come too late for awakeEx.
  Stepper& make(bool gateAwake = false) {
    auto& o = engine::SceneObject::create("Stepper");
    o.setActive(false);
    auto& s = o.addComponent<Stepper>();
    s.gateAwake = gateAwake;
    s.subscribeStateChanged(SyncStateChanged::member<&Stepper::record>(&s));
    o.setActive(true);
    return s;
  }
};

TEST_F(SyncBehaviourTest, StepThatWaitsForNothingGoesThroughSyncToDoneWithinTheCall) {
  Stepper& s = make();
  s.startSyncronization(SyncMode::Mine);
  EXPECT_EQ(s.syncState(), SyncState::Done);
  EXPECT_EQ(s.seen, (std::vector<SyncState>{SyncState::Sync, SyncState::Done}));
  EXPECT_EQ(s.modes, (std::vector<SyncMode>{SyncMode::Mine}));
}

TEST_F(SyncBehaviourTest, RequestBeforeTheStartUpWaitsAndALaterRequestReplacesIt) {
  gAwakeGate = std::make_shared<Yield>();
  Stepper& s = make(true);
  s.startSyncronization(SyncMode::Mine);
  s.startSyncronization(SyncMode::Theirs);
  EXPECT_EQ(s.syncState(), SyncState::Unknown);
  // Opening the gate ends the start-up and runs the pending request inside this call. With no
  // stepGate the step also finishes here, so no frame is needed before the checks. `modes` holds
  // Theirs alone: the request for Mine was overwritten, not queued.
  gAwakeGate->setDone();
  EXPECT_EQ(s.modes, (std::vector<SyncMode>{SyncMode::Theirs}));
  EXPECT_EQ(s.syncState(), SyncState::Done);
}

TEST_F(SyncBehaviourTest, StartDuringARunningStepOnlyLogsAlreadySyncing) {
  Stepper& s = make();
  s.stepGate = std::make_shared<Yield>();
  s.startSyncronization();
  s.startSyncronization();
  EXPECT_LOGGED(log(), "Already syncing!");
  EXPECT_EQ(s.modes.size(), 1u);
  s.stepGate->setDone();
  step(2);
  EXPECT_EQ(s.syncState(), SyncState::Done);
}

TEST_F(SyncBehaviourTest, InterruptStopsBothRunnersAndASecondInterruptChangesNothing) {
  Stepper& s = make();
  s.stepGate = std::make_shared<Yield>();
  s.startSyncronization();
  // Both runners are kept in locals so that their states can still be read after the reset. The
  // local named step hides the fixture's step() for the rest of this test, so no frame can be
  // advanced below.
  auto step = s.syncCoroutine();
  auto outer = s.internalWaitForSyncCoroutine();
  s.interruptAndResetSyncronization();
  EXPECT_EQ(step->state(), YieldState::Done);
  EXPECT_EQ(outer->state(), YieldState::Done);
  EXPECT_EQ(s.syncState(), SyncState::Unknown);
  // Comparing the whole recorded sequence shows that the second interrupt publishes nothing, not
  // even a repeated Unknown.
  const auto seen = s.seen;
  s.interruptAndResetSyncronization();
  EXPECT_EQ(s.seen, seen);
}

TEST_F(SyncBehaviourTest, AbortWhenIdleIsErrorAndAFailingStepIsError) {
  Stepper& s = make();
  // With no step running, abort leads to Error; the asynchronous test below aborts a running step
  // and expects Unknown.
  s.abortSyncronization();
  EXPECT_EQ(s.syncState(), SyncState::Error);
  s.failStep = true;
  // The state is already Error from the abort, so the logged message is what shows that this step
  // really ran and failed.
  s.startSyncronization();
  step(2);
  EXPECT_EQ(s.syncState(), SyncState::Error);
  EXPECT_LOGGED(log(), "step failed");
}

TEST_F(SyncBehaviourTest, StepCutOffByADisableCanRunAgainAfterTheNextEnable) {
  Stepper& s = make();
  s.stepGate = std::make_shared<Yield>();
  s.startSyncronization();
  ASSERT_EQ(s.syncState(), SyncState::Sync);
  // stepGate is never opened, so the step cannot complete by itself. The disable has to bring the
  // state back to Unknown, or the later start would be turned down as already syncing.
  s.setEnabled(false);
  EXPECT_EQ(s.syncState(), SyncState::Unknown);
  s.setEnabled(true);
  s.stepGate = nullptr;
  s.startSyncronization();
  EXPECT_NOT_LOGGED(log(), "Already syncing!");
  EXPECT_EQ(s.syncState(), SyncState::Done);
}

TEST_F(SyncBehaviourTest, StepHostedElsewhereAndStoppedByTheDisableReportsDone) {
  Stepper& s = make();
  Probe& owner = makeProbe("Owner");
  s.stepGate = std::make_shared<Yield>();
  // The second argument makes another component the host of the step. The gate stays closed, so
  // Done comes from the step being stopped, in contrast to the Unknown of the test above.
  s.startSyncronization(SyncMode::Auto, &owner);
  s.setEnabled(false);
  step(2);
  EXPECT_EQ(s.syncState(), SyncState::Done);
}

TEST_F(SyncBehaviourTest, WaitForServiceSyncEndsWhenTheSyncBehaviourIsDone) {
  Stepper& s = make();
  s.stepGate = std::make_shared<Yield>();
  s.startSyncronization();
  Probe& a = makeProbeInactive("A");
  // The probe is inactive until its body is set, and the search for the sync behaviour runs when
  // the body does, after the Stepper exists.
  a.body = [](Probe&) -> engine::Routine {
    co_yield InitializationBehaviour<>::waitForServiceSync(
        engine::findObjectOfType<Vt::Essentials::SyncInitializationBehaviour>());
  };
  a.sceneObject().setActive(true);
  step(2);
  // The Stepper's own start-up ended long ago, so a probe that is still yielding must be waiting
  // for the sync step.
  EXPECT_EQ(a.state(), YieldState::Yielding);
  s.stepGate->setDone();
  step(3);
  EXPECT_EQ(a.state(), YieldState::Done);
}

// The asynchronous form: the step task ends when `release` is set.
class AsyncStepper : public Vt::Essentials::SyncInitializationBehaviour_Async {
  ENGINE_TYPE(AsyncStepper, "Tests.AsyncStepper", Vt::Essentials::SyncInitializationBehaviour_Async)
 public:
  int started = 0;
  bool release = false;
  bool cancelled = false;

 protected:
  // One yield keeps the start-up pending after addComponent returns, which makes both requests in
  // the test early ones.
  engine::Routine awakeEx() override { co_yield nullptr; }
  // The token is taken by value and so lives in the coroutine frame across the awaited frames.
  // `cancelled` is written after the loop, so a true value also tells that the task ran to its
  // end.
  engine::Task<void> sync(engine::CancellationToken token) override {
    ++started;
    while (!release && !token.isCancellationRequested()) co_await engine::nextFrame();
    cancelled = token.isCancellationRequested();
  }
};

TEST_F(SyncBehaviourTest, AsyncFormRunsOneStepForTwoEarlyRequestsAndAbortCancelsIt) {
  app().types().add<AsyncStepper>();
  auto& o = engine::SceneObject::create("Async");
  auto& s = o.addComponent<AsyncStepper>();
  EXPECT_EQ(s.state(), YieldState::Yielding);
  s.startSyncronization();
  s.startSyncronization();
  step(4);
  EXPECT_EQ(s.started, 1);
  EXPECT_EQ(s.syncState(), SyncState::Sync);
  s.abortSyncronization();
  // The state changes at once, but the task sees the token only when a later frame resumes it.
  // `release` stays false, so cancellation is its one way out, and the frames must pass before
  // `cancelled` is checked.
  EXPECT_EQ(s.syncState(), SyncState::Unknown);
  step(3);
  EXPECT_TRUE(s.cancelled);
  EXPECT_FALSE(s.isStepRunning());
}

}  // namespace
}  // namespace fwtest
