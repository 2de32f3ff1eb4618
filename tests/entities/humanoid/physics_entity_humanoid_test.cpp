// The humanoid's state machine: events through the table with three ordered notifications,
// refused events, the queue, the start state from the start configuration, the airborne
// threshold and the walking rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/support/log_capture.h"
#include "simulation/snapshots/component_snapshot_system.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

// The journal is shared by all humanoids passed to record, and its entries do not name the
// humanoid, so a test records only the one it wants to check.
class PhysicsEntityHumanoidTest : public EntitiesTest {
 protected:
  // Records "<event>:<from>-><to>:<stored>" for each of the three notifications.
  void record(TestHumanoid& h) {
    // The returned listener outlives this call, so it keeps the name pointer by value; h refers to
    // the humanoid itself, which must live as long as it can notify.
    auto add = [this, &h](const char* name) {
      return [this, &h, name](HumanoidState from, HumanoidState to) {
        // The stored state is read at the moment of the call, which shows whether a notification
        // came before or after the new state was written.
        journal.push_back(std::string(name) + ":" + from.toString() + "->" + to.toString() +
                          ":" + h.humanoidState().toString());
      };
    };
    h.ActivateNewPhysicsState.add(add("activate"));
    h.StateChanged.add(add("changed"));
    h.DeactivateOldPhysicsState.add(add("deactivate"));
  }
  TestHumanoid& humanoid(PhysicsEntity_Humanoid_StartConfiguration config = {}) {
    engine::SceneObject& o = engine::SceneObject::create("Humanoid", stepper->sceneObject().transform().parent());
    // The start configuration is read when the object comes alive, so it has to be in place before
    // activation. The step and drain afterwards let the start state settle, and tests that record
    // later do not see the start notification.
    o.setActive(false);
    TestHumanoid& h = o.addComponent<TestHumanoid>();
    h.startConfiguration = config;
    o.setActive(true);
    step();
    drain();
    return h;
  }
  std::vector<std::string> journal;
};

TEST_F(PhysicsEntityHumanoidTest, AnEventChangesTheStateWithThreeOrderedNotificationsAndAChangeNotice) {
  makeEntityLevel();
  TestHumanoid& h = humanoid();
  ASSERT_EQ(h.humanoidState(), HumanoidState(Intent::Upright, PhysicsSetup::Capsule));
  record(h);
  int notices = 0;
  auto counter = [&](Vt::Essentials::IDependencyObject*) { ++notices; };
  auto cb = Vt::Essentials::DependencyChanged::callable(&counter);
  h.subscribeChanged(cb);

  h.fire(TransitionEvent::Hit);
  EXPECT_EQ(h.humanoidState(), HumanoidState(Intent::Ragdoll, PhysicsSetup::Ragdoll));
  // Only "activate" still finds the old state stored. Listeners of the other two can rely on
  // humanoidState() already being the new one.
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "activate:Upright [Capsule]->Ragdoll [Ragdoll]:Upright [Capsule]",
                         "changed:Upright [Capsule]->Ragdoll [Ragdoll]:Ragdoll [Ragdoll]",
                         "deactivate:Upright [Capsule]->Ragdoll [Ragdoll]:Ragdoll [Ragdoll]",
                     }));
  // The three notifications belong to one change, so subscribers to the general notice hear of it
  // once.
  EXPECT_EQ(notices, 1);

  // A row back into the same state notifies again.
  h.fire(TransitionEvent::BodyPartDestroyed);
  // Emptied after the move from Ragdoll to Severed, so the three entries below come from Severed
  // to Severed alone. The notice counter is not reset and reaches 1 + 1 + 1 = 3.
  journal.clear();
  h.fire(TransitionEvent::Hit);
  EXPECT_EQ(h.humanoidState(), HumanoidState(Intent::Severed, PhysicsSetup::Ragdoll));
  EXPECT_EQ(journal.size(), 3u);
  EXPECT_EQ(notices, 3);
  // The callback points at the local counter, so it has to be removed before the test returns.
  h.unsubscribeChanged(cb);
}

TEST_F(PhysicsEntityHumanoidTest, AnEventWithoutARowIsLoggedAndChangesNothing) {
  makeEntityLevel();
  // RidingPickup has no row for Done, which makes it a fitting start for a refused event.
  TestHumanoid& h = humanoid({PhysicsSetup::Capsule, Intent::RidingPickup, 0, 0, {}, false});
  ASSERT_EQ(h.humanoidState(), HumanoidState(Intent::RidingPickup, PhysicsSetup::Capsule));
  record(h);
  engine::testing::LogCapture log;
  h.fire(TransitionEvent::Done);
  EXPECT_EQ(h.humanoidState(), HumanoidState(Intent::RidingPickup, PhysicsSetup::Capsule));
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(log.contains("Could not find transition from state RidingPickup [Capsule] with event Done",
                           engine::LogType::Error))
      << log.dump();
}

TEST_F(PhysicsEntityHumanoidTest, QueuedEventsWaitAndAreAppliedInOrder) {
  makeEntityLevel();
  TestHumanoid& h = humanoid();
  record(h);
  h.fireFromCollisionCallback(TransitionEvent::Hit);
  h.fireFromCollisionCallback(TransitionEvent::BodyPartDestroyed);
  // Queuing alone must not touch the state or notify: the bodies cannot be swapped in the middle
  // of a collision callback, so the work is left to the pending pass.
  EXPECT_EQ(h.humanoidState(), HumanoidState(Intent::Upright, PhysicsSetup::Capsule)) << "queued only";
  EXPECT_TRUE(journal.empty());

  h.executePendingTransitions();
  EXPECT_EQ(h.humanoidState(), HumanoidState(Intent::Severed, PhysicsSetup::Ragdoll));
  // Two events with three notifications each; entries 1 and 4 are the "changed" ones. The second
  // starts from Ragdoll, so each event is looked up from the state the one before it left behind.
  ASSERT_EQ(journal.size(), 6u);
  EXPECT_EQ(journal[1], "changed:Upright [Capsule]->Ragdoll [Ragdoll]:Ragdoll [Ragdoll]");
  EXPECT_EQ(journal[4], "changed:Ragdoll [Ragdoll]->Severed [Ragdoll]:Severed [Ragdoll]");
  EXPECT_TRUE(h.pendingTransitionEvents().empty());

  // An event queued by a listener while the queue is applied waits for the next pass.
  TestHumanoid& g = humanoid();
  // Without this flag the listener would queue another event on each change, and the queue would
  // not run empty.
  bool queued = false;
  g.StateChanged.add([&](HumanoidState, HumanoidState) {
    if (!queued) g.fireFromCollisionCallback(TransitionEvent::BodyPartDestroyed);
    queued = true;
  });
  g.impact();
  g.executePendingTransitions();
  EXPECT_EQ(g.humanoidState(), HumanoidState(Intent::Ragdoll, PhysicsSetup::Ragdoll));
  // The first event has been taken out and the one added during the pass is kept, neither lost nor
  // applied early.
  EXPECT_EQ(g.pendingTransitionEvents(), std::vector<TransitionEvent>{TransitionEvent::BodyPartDestroyed});
  g.executePendingTransitions();
  EXPECT_EQ(g.humanoidState(), HumanoidState(Intent::Severed, PhysicsSetup::Ragdoll));
}

TEST_F(PhysicsEntityHumanoidTest, TheStartStateComesFromTheStartConfiguration) {
  makeEntityLevel();
  struct Case {
    PhysicsEntity_Humanoid_StartConfiguration config;
    bool activeBefore;
    HumanoidState expected;
  };
  // The second row shows that a ragdoll setup overrides the configured intent: Jumping becomes
  // Ragdoll. The last row shows that a humanoid which is not active starts as a ragdoll even when
  // configured upright.
  const Case cases[] = {
      {{PhysicsSetup::Capsule, Intent::Upright, 0, 0, {}, false}, true, {Intent::Upright, PhysicsSetup::Capsule}},
      {{PhysicsSetup::Ragdoll, Intent::Jumping, 0, 0, {}, false}, true, {Intent::Ragdoll, PhysicsSetup::Ragdoll}},
      {{PhysicsSetup::Capsule, Intent::RidingPickup, 0, 0, {}, true}, true, {Intent::RidingPickup, PhysicsSetup::Capsule}},
      {{PhysicsSetup::Capsule, Intent::Upright, 0, 0, {}, false}, false, {Intent::Ragdoll, PhysicsSetup::Ragdoll}},
  };
  for (const Case& c : cases) {
    engine::SceneObject& o = engine::SceneObject::create("H", stepper->sceneObject().transform().parent());
    o.setActive(false);
    TestHumanoid& h = o.addComponent<TestHumanoid>();
    h.startConfiguration = c.config;
    // This is the humanoid's own flag, separate from the scene object's activation further down.
    h.setActive(c.activeBefore);
    int notified = 0;
    h.StateChanged.add([&](HumanoidState, HumanoidState) { ++notified; });
    o.setActive(true);
    step();
    EXPECT_EQ(h.humanoidState(), c.expected) << c.expected.toString();
    EXPECT_EQ(h.flipped(), c.config.flipped());
    // The listener is added before activation, so it hears the start notification even where the
    // state equals the default. Bodies and visuals can thus set themselves up from it.
    EXPECT_EQ(notified, 1) << "the enable step notifies even an unchanged state";
    EXPECT_EQ(h.stateChangedCalls, 0) << "the own handler follows only later changes";
    h.fire(TransitionEvent::BodyPartDestroyed);
    EXPECT_EQ(h.stateChangedCalls, 1);
  }
}

TEST_F(PhysicsEntityHumanoidTest, AirborneTurnsTrueInThe17thStepWithoutGroundAndResetsOnGround) {
  makeEntityLevel();
  TestHumanoid& h = humanoid();
  h.groundBelow = false;
  // groundBelow is only the test's input; the humanoid takes it over in this update, so the call
  // must follow each change of it.
  h.updateProperties();
  IEntityController walker;
  for (int stepNo = 1; stepNo <= 17; ++stepNo) {
    // Set again in each round, because the update clears it and the check for null would otherwise
    // prove nothing after the first.
    h.setEntityController(&walker);
    h.updateAirborneAndController(0.02f);
    EXPECT_EQ(h.entityController(), nullptr);
    // Sixteen steps of 0.02 s come to 0.32 s and must leave the flag false; the seventeenth makes
    // 0.34 s and must set it.
    EXPECT_EQ(h.airborne(), stepNo == 17) << "step " << stepNo;
  }
  h.groundBelow = true;
  h.updateProperties();
  h.updateAirborneAndController(0.02f);
  EXPECT_FALSE(h.airborne());
  EXPECT_EQ(h.airborneDuration(), 0.0f);
}

TEST_F(PhysicsEntityHumanoidTest, WalkingNeedsGroundUnlessConfiguredOtherwise) {
  makeEntityLevel();
  TestHumanoid& h = humanoid();
  EXPECT_TRUE(h.moving());
  h.groundBelow = false;
  h.updateProperties();
  EXPECT_FALSE(h.moving());
  // The setting acts at once, without another property update, while the humanoid is still off the
  // ground.
  h._onlyMoveWhenGrounded = false;
  EXPECT_TRUE(h.moving());
  EXPECT_TRUE(h.canBeAttacked());
  h.fire(TransitionEvent::Teleported);
  EXPECT_FALSE(h.canBeAttacked());
}

TEST_F(PhysicsEntityHumanoidTest, SnapshotZeroGivesBackStateQueueAirborneFacingAndController) {
  using Vt::Snapshots::ComponentSnapshotSystem;
  makeEntityLevel();
  TestHumanoid& h = humanoid();
  // The humanoid holds only a pointer to the controller, so the walker has to outlive the restore
  // that puts the pointer back.
  IEntityController walker;
  h.setEntityController(&walker);
  h.fireFromCollisionCallback(TransitionEvent::Hit);
  ComponentSnapshotSystem::createSnapshot(0);

  // From here each saved value is moved away from what the snapshot holds, so a field left out of
  // the restore shows up as a wrong value below.
  h.executePendingTransitions();
  h.fire(TransitionEvent::BodyPartDestroyed);
  h.setFlipped(true);
  h.setActive(false);
  h.setAirborne(true);
  h.setAirborneDuration(1.5f);
  h.setWaiting(true);
  h.setEntityController(nullptr);
  // Recording starts after the changes, so the journal holds only what the restore itself
  // triggers.
  record(h);
  ComponentSnapshotSystem::restoreSnapshot(0, true);

  EXPECT_EQ(h.humanoidState(), HumanoidState(Intent::Upright, PhysicsSetup::Capsule));
  EXPECT_EQ(h.pendingTransitionEvents(), std::vector<TransitionEvent>{TransitionEvent::Hit});
  EXPECT_FALSE(h.flipped());
  EXPECT_TRUE(h.active());
  EXPECT_FALSE(h.airborne());
  EXPECT_EQ(h.airborneDuration(), 0.0f);
  EXPECT_FALSE(h.waiting());
  EXPECT_EQ(h.entityController(), &walker);
  ASSERT_EQ(journal.size(), 3u) << "restoring the state runs the setter, so bodies and visuals follow";
  EXPECT_EQ(journal[1], "changed:Severed [Ragdoll]->Upright [Capsule]:Upright [Capsule]");
  // Snapshots are kept by static functions rather than by the level, so they are dropped here
  // before another test runs.
  ComponentSnapshotSystem::clearSnapshots();
}

}  // namespace
}  // namespace enttest
