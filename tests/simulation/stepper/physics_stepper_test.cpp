/*
 * Drives one physics stepper through starts, pauses, restarts and stops by setting states of the
 * "Ingame" layer, then compares its step counter, state events, service calls and snapshot 0 with
 * expected lists. A test builds the level first, since the stepper pointer is null until then, and
 * then adds its services or listener. startRun plays frames until the run is initialized and
 * leaves the counter at 0, so the next frame runs the first step. The step counter and service
 * registration are static, so services can read the current step without holding the stepper.
 */
#include "simulation/stepper/physics_stepper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/snapshots/snapshot_component.h"
#include "simulation/stepper/random_seed.h"
#include "tests/simulation/support/simulation_test.h"

namespace simtest {
namespace {

using Strings = std::vector<std::string>;

// A level component whose value runs change and snapshot 0 gives back.
class LevelValue : public Vt::Snapshots::ASnapshotComponent, public Vt::Snapshots::IComplexComponentSnapshot {
  ENGINE_TYPE(LevelValue, "Tests.LevelValue", Vt::Snapshots::ASnapshotComponent)

 public:
  int32_t value = 0;
  int recorded = 0;
  int restored = 0;
  Vt::Snapshots::SnapshotCallback beforeCreateSnapshot() const override {
    // The hook is const, so counting needs the cast; the component is created non-const by
    // addComponent, which makes the write well defined.
    return [this](int32_t) { ++const_cast<LevelValue*>(this)->recorded; };
  }
  Vt::Snapshots::SnapshotCallback afterRestoreSnapshot() const override {
    return [this](int32_t) { ++const_cast<LevelValue*>(this)->restored; };
  }
  static void reflect(engine::TypeBuilder<LevelValue>& t) { Vt::Snapshots::snapshotField(t, "value", &LevelValue::value); }
};

// Notes whether the run counted as started while snapshot 0 wrote its value back, as a
// humanoid's state listeners ask before they move its bodies.
class StartedWhenRestored : public Vt::Snapshots::ASnapshotComponent {
  ENGINE_TYPE(StartedWhenRestored, "Tests.StartedWhenRestored", Vt::Snapshots::ASnapshotComponent)

 public:
  int32_t value = 0;
  std::vector<bool> startedAtRestore;
  [[nodiscard]] int32_t getValue() const { return value; }
  // The setter is the probe: it is registered as the property's setter, so a write-back from a
  // snapshot leaves one entry telling whether the run counted as started at that moment.
  void setValue(int32_t v) {
    value = v;
    startedAtRestore.push_back(PhysicsStepper::simulationStarted());
  }
  static void reflect(engine::TypeBuilder<StartedWhenRestored>& t) {
    Vt::Snapshots::snapshotProperty(t, "Value", &StartedWhenRestored::getValue, &StartedWhenRestored::setValue);
  }
};

class PhysicsStepperTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    app().types().add<LevelValue>();
    app().types().add<StartedWhenRestored>();
  }
  // Call this after makeLevel and before the state changes under test; earlier changes are not in
  // the list.
  void listen() {
    stepper->SimulationStateChanged.add([this](State s) { states.push_back(s); });
  }
  // Steps per frame over `frames` frames.
  std::vector<int> stepsPerFrame(int frames) {
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
      // PhysicsStepper::step() reads the counter, while the fixture's step(1) plays a frame. The
      // difference is a step count only while the run goes on, because a stop or restart sets the
      // counter back to 0.
      int before = PhysicsStepper::step();
      step(1);
      out.push_back(PhysicsStepper::step() - before);
    }
    return out;
  }
  void startRun() {
    setState("SimulateMode");
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(runUntilStepping());
  }
  Strings journal;
  std::vector<State> states;
};

TEST_F(PhysicsStepperTest, ServicesRunInOrderAroundEachStepAndTheFirstStepIsZero) {
  makeLevel();
  ASSERT_NE(stepper->stateManagerService(), nullptr);
  // Registered as 30, 5, 10 on purpose: the expected order early, mid, late can then come only
  // from order(), not from registration.
  JournalService late("late", 30, &journal), early("early", 5, &journal), mid("mid", 10, &journal);
  mid.hasInit = false;
  float timeSeen = -1.0f;
  // Starting from -1 shows that the callback really ran and read 0.
  early.onBefore = [&] { timeSeen = PhysicsStepper::time(); };
  for (auto* s : {&late, &early, &mid}) PhysicsStepper::registerConsistentService(s);
  listen();
  startRun();
  EXPECT_EQ(journal, (Strings{"early:init", "late:init"}));
  journal.clear();
  step(1);
  // Each phase passes through all services before the next begins, and both phases see step 0: the
  // counter moves on after the updates.
  EXPECT_EQ(journal, (Strings{"early:before:0", "mid:before:0", "late:before:0", "early:update:0", "mid:update:0",
                              "late:update:0"}));
  EXPECT_FLOAT_EQ(timeSeen, 0.0f);
  EXPECT_EQ(PhysicsStepper::step(), 1);
  EXPECT_FLOAT_EQ(PhysicsStepper::time(), PhysicsStepper::deltaTime());
  EXPECT_EQ(states, (std::vector<State>{State::PreInitialize, State::Started}));
}

TEST_F(PhysicsStepperTest, RegisteringTwiceListsOnceAndUnregisteringAStrangerChangesNothing) {
  makeLevel();
  JournalService a("a", 1, &journal), b("b", 2, &journal);
  PhysicsStepper::registerConsistentService(&b);
  PhysicsStepper::registerConsistentService(&a);
  PhysicsStepper::registerConsistentService(&b);
  // With order 0 the stranger would stand first in the list if it had been added.
  JournalService stranger("s", 0, &journal);
  PhysicsStepper::unRegisterConsistentService(&stranger);
  EXPECT_EQ(stepper->consistentServices(), (std::vector<IConsistentPhysicsService*>{&a, &b}));
  PhysicsStepper::unRegisterConsistentService(&a);
  EXPECT_EQ(stepper->consistentServices(), (std::vector<IConsistentPhysicsService*>{&b}));
}

TEST_F(PhysicsStepperTest, SpeedDecidesHowManyStepsEachFixedStepRuns) {
  makeLevel();
  struct Case {
    float speed;
    std::vector<int> steps;
  };
  // Speed is added to an accumulator each frame and whole steps are taken out. At 2.5 the first
  // frame runs 2 and keeps 0.5, the second has 3.0 and runs 3. At 0.5 a step falls due every
  // second frame.
  const std::vector<Case> cases{{1.0f, {1, 1, 1, 1}}, {0.5f, {0, 1, 0, 1}}, {2.5f, {2, 3, 2, 3}}, {0.0f, {0, 0, 0, 0}},
                                {-1.0f, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    stepper->speed = c.speed;
    // This succeeds for speeds 0 and -1 too: the stepper counts as stepping even when no step
    // falls due.
    startRun();
    EXPECT_EQ(stepsPerFrame(4), c.steps) << "speed " << c.speed;
    // The stop happens within the state change, so the checks below need no frame in between.
    setState("BuildMode");
    EXPECT_EQ(stepper->currentSimulationState(), State::Stopped);
    EXPECT_EQ(PhysicsStepper::step(), 0);
  }
}

TEST_F(PhysicsStepperTest, DebugStepRunsExactlyOneStepAndStaysPaused) {
  makeLevel([](PhysicsStepper& s) { s.speed = 0.5f; });
  startRun();
  EXPECT_EQ(stepsPerFrame(1), (std::vector<int>{0}));  // 0.5 accumulated
  stepper->debugPause = true;
  EXPECT_EQ(stepsPerFrame(3), (std::vector<int>{0, 0, 0}));
  stepper->debugStep = true;
  // The debug step adds 1 to the waiting 0.5, which gives 1.5: one step runs and 0.5 stays. The
  // flag is used up, so the next two frames run nothing.
  EXPECT_EQ(stepsPerFrame(3), (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(stepper->debugPause);
  EXPECT_FLOAT_EQ(stepper->accumulated(), 0.5f) << "the fraction carries over";
  stepper->debugPause = false;
  // 0.5 carried over plus speed 0.5 makes one step; the next frame only reaches 0.5 again.
  EXPECT_EQ(stepsPerFrame(2), (std::vector<int>{1, 0}));
  // A debug step while running adds 1 instead of speed and leaves the stepper paused.
  stepper->debugStep = true;
  // Plain running would also give 1 and 0 here (0.5 + 0.5, then 0.5), so the debugPause check
  // below is what tells the two apart.
  EXPECT_EQ(stepsPerFrame(2), (std::vector<int>{1, 0}));
  EXPECT_TRUE(stepper->debugPause);
}

TEST_F(PhysicsStepperTest, PauseKeepsTheRunAndResumeContinuesIt) {
  makeLevel();
  listen();
  setState("Pause");
  EXPECT_EQ(stepper->currentSimulationState(), State::Stopped) << "a pause while stopped stays stopped";
  startRun();
  step(3);
  const int32_t at = PhysicsStepper::step();
  setState("TacticMode");
  EXPECT_EQ(stepper->currentSimulationState(), State::Paused);
  EXPECT_TRUE(PhysicsStepper::simulationStarted());
  step(3);
  EXPECT_EQ(PhysicsStepper::step(), at);
  setState("SimulateMode");
  // The run is still initialized, so resuming needs no new PreInitialize and the counter goes on
  // from where it stood.
  EXPECT_TRUE(stepper->isSimulationInitialized());
  step(1);
  EXPECT_EQ(stepper->currentSimulationState(), State::Resumed);
  EXPECT_EQ(PhysicsStepper::step(), at + 1);
  EXPECT_EQ(states, (std::vector<State>{State::PreInitialize, State::Started, State::Paused, State::Resumed}));
}

TEST_F(PhysicsStepperTest, AStateChangeInsideAStepLetsThatStepFinishAndStopsTheRest) {
  makeLevel([](PhysicsStepper& s) { s.speed = 3.0f; });
  JournalService trigger("trigger", 10, &journal), after("after", 20, &journal);
  trigger.hasInit = after.hasInit = false;
  // Fires in the before phase of the second of three steps. That step still completes both phases
  // for both services, and the third stays in the accumulator as 1.0.
  trigger.onBefore = [&] {
    if (PhysicsStepper::step() == 1) setState("TacticMode");
  };
  PhysicsStepper::registerConsistentService(&trigger);
  PhysicsStepper::registerConsistentService(&after);
  startRun();
  journal.clear();
  step(1);
  EXPECT_EQ(journal, (Strings{"trigger:before:0", "after:before:0", "trigger:update:0", "after:update:0",
                              "trigger:before:1", "after:before:1", "trigger:update:1", "after:update:1"}));
  EXPECT_EQ(PhysicsStepper::step(), 2);
  EXPECT_EQ(stepper->currentSimulationState(), State::Paused);
  EXPECT_FLOAT_EQ(stepper->accumulated(), 1.0f);
  trigger.onBefore = nullptr;
  setState("SimulateMode");
  // 1 left over plus speed 3 gives 4.
  EXPECT_EQ(stepsPerFrame(1), (std::vector<int>{4})) << "the remainder is used after the resume";
}

TEST_F(PhysicsStepperTest, SnapshotZeroIsRecordedOncePerRunAndRestoredAtRestartAndStop) {
  auto& lo = engine::SceneObject::create("LevelValue");
  LevelValue& lv = lo.addComponent<LevelValue>();
  lv.value = 7;
  makeLevel();
  listen();
  startRun();
  EXPECT_EQ(lv.recorded, 1);
  EXPECT_EQ(lv.restored, 1) << "restored right after recording";
  // Neither a pause nor a resume may write the 7 back; the unchanged counts below show that.
  lv.value = 50;
  setState("Pause");
  setState("SimulateMode");
  step(2);
  EXPECT_EQ(lv.recorded, 1);
  EXPECT_EQ(lv.restored, 1);

  states.clear();
  setState("SimulateMode");  // restart while stepping
  EXPECT_EQ(stepper->currentSimulationState(), State::RestartRequest);
  ASSERT_TRUE(runUntilStepping());
  step(1);
  EXPECT_EQ(states, (std::vector<State>{State::RestartRequest, State::PreInitialize, State::Restarted}));
  EXPECT_EQ(lv.recorded, 1) << "a restart restores without recording";
  EXPECT_EQ(lv.restored, 2);
  EXPECT_EQ(lv.value, 7);
  EXPECT_EQ(PhysicsStepper::step(), 1);

  lv.value = 60;
  setState("BuildMode");
  EXPECT_EQ(stepper->currentSimulationState(), State::Stopped);
  EXPECT_FALSE(PhysicsStepper::simulationStarted());
  EXPECT_EQ(lv.restored, 3);
  EXPECT_EQ(lv.value, 7);
  EXPECT_FALSE(stepper->isSnapshotInitialized());
  EXPECT_TRUE(log().contains("[PhysicsStepper] StopSimulation (Restoring Snapshot 0)"));

  // The stop dropped snapshot 0, so the new start records 8 first and its restore gives back 8,
  // not the old 7.
  lv.value = 8;
  startRun();
  EXPECT_EQ(lv.recorded, 2) << "the first start after a stop records anew";
  EXPECT_EQ(lv.value, 8);
  EXPECT_EQ(log().count("[PhysicsStepper] Creating Snapshot 0"), 2);
}

// A restart gives snapshot 0 back like a stop and a new start: nothing restored may act as
// if inside the run (a ragdoll standing up where it lay), in a first run, a restart or a stop.
TEST_F(PhysicsStepperTest, SnapshotZeroIsRestoredBeforeTheRunCountsAsStarted) {
  auto& o = engine::SceneObject::create("Restored");
  StartedWhenRestored& c = o.addComponent<StartedWhenRestored>();
  makeLevel();
  startRun();
  step(3);
  setState("SimulateMode");  // restart while stepping
  ASSERT_TRUE(runUntilStepping());
  step(2);
  // Without this check the last false could come from a run that had never started; it shows that
  // the stop itself clears the flag before restoring.
  ASSERT_TRUE(PhysicsStepper::simulationStarted());
  setState("BuildMode");
  EXPECT_EQ(c.startedAtRestore, (std::vector<bool>{false, false, false})) << "first run, restart, stop";
}

TEST_F(PhysicsStepperTest, APauseDuringTheInitializationCancelsItAndALaterResumeStartsANewRun) {
  makeLevel();
  listen();
  setState("SimulateMode");
  // One frame is too short to finish the initialization, so the pause below lands in the middle of
  // it.
  step(1);
  ASSERT_EQ(stepper->currentSimulationState(), State::PreInitialize);
  setState("Pause");
  step(5);
  EXPECT_FALSE(stepper->isStepping());
  EXPECT_FALSE(stepper->isSimulationInitialized()) << "the swap finished, but the cancelled run stays uninitialized";
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  step(1);
  // No Resumed appears: resuming a cancelled start goes through PreInitialize again and counts
  // from step 0.
  EXPECT_EQ(states, (std::vector<State>{State::PreInitialize, State::Paused, State::PreInitialize, State::Started}));
  EXPECT_EQ(PhysicsStepper::step(), 1);
}

TEST_F(PhysicsStepperTest, AResetBeforeAnySnapshotStopsNothing) {
  makeLevel();
  listen();
  // Leaves BuildMode first, so that the next line enters it and matches the reset transition while
  // no snapshot 0 exists.
  setState("Intro");
  setState("BuildMode");
  EXPECT_TRUE(states.empty());
  EXPECT_FALSE(log().contains("StopSimulation"));
}

TEST_F(PhysicsStepperTest, AFailingServiceDoesNotPileUpCatchUpSteps) {
  makeLevel();
  JournalService failing("failing", 1, &journal);
  failing.hasInit = false;
  bool fail = false;
  // Throwing in the before phase keeps the counter from advancing. The frame loop survives and the
  // message reaches the log, once or more per failing frame.
  failing.onBefore = [&] {
    if (fail) throw std::runtime_error("service failed");
  };
  PhysicsStepper::registerConsistentService(&failing);
  startRun();
  step(2);
  const int32_t at = PhysicsStepper::step();
  fail = true;
  step(5);
  EXPECT_EQ(PhysicsStepper::step(), at);
  EXPECT_LE(stepper->accumulated(), 1.0f);
  EXPECT_GE(log().count("service failed"), 5);
  fail = false;
  // The waiting 1 plus this frame's 1 gives 2 steps, then 1 as usual, though five frames had
  // failed.
  EXPECT_EQ(stepsPerFrame(2), (std::vector<int>{2, 1})) << "the retried step and the regular one, no burst";
}

TEST_F(PhysicsStepperTest, RunsStartWithTheSameRandomSequence) {
  makeLevel();
  auto& seedObject = engine::SceneObject::create("RandomSeed");
  seedObject.addComponent<Vt::GameSDK::ConsistentPhysics::RandomSeed>();
  JournalService draw("draw", 1, &journal);
  draw.hasInit = false;
  std::vector<uint32_t> firstDraws;
  draw.onBefore = [&] {
    if (PhysicsStepper::step() == 0) firstDraws.push_back(engine::Random::nextUInt());
  };
  PhysicsStepper::registerConsistentService(&draw);
  for (int run = 0; run < 2; ++run) {
    startRun();
    step(1);
    // Moves the generator on, so the second run can match the first only if its start seeds the
    // generator again.
    for (int i = 0; i < 5; ++i) (void)engine::Random::nextUInt();
    setState("BuildMode");
  }
  ASSERT_EQ(firstDraws.size(), 2u);
  EXPECT_EQ(firstDraws[0], firstDraws[1]);
}

}  // namespace
}  // namespace simtest
