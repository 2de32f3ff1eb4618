// The state-machine services in a run: queued events and per-step updates of zombies and
// enemies before those of survivors, queued hits applied before melee looks at the state; the
// counters of the hostile kinds; the survivors' walking and waypoint rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/entity_state_machines.h"
#include "entities/registry/physics_entities_counters.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;
using Morn::Entities::PhysicsEntitiesCounter_Enemies;
using Morn::Entities::PhysicsEntitiesCounter_Enemies_And_Zombies;
using Morn::Entities::PhysicsEntitiesCounter_Zombies;

// Points at the running test's journal, so overrides deep inside the humanoids can log without
// knowing the fixture. It is null outside SetUp to TearDown, which is why the overrides test it
// before they push. State changes and updates end up in the same vector, so their order across
// humanoids can be compared.
std::vector<std::string>* gJournal = nullptr;

// Gives the zombie and the enemy base the same two overrides. The update logs a line and does not
// call the base, so the physics setup's own update is replaced here, and the steering target is
// fixed at 0.
template <class Base>
class Journaled : public Base {
 public:
  float steeringTargetX() const override { return 0.0f; }

 protected:
  void updateCurrentPhysicsSetup() override {
    // The base is a template parameter, so sceneObject() is found only through this.
    if (gJournal) gJournal->push_back("update:" + this->sceneObject().name());
  }
};

class TestZombie : public Journaled<PhysicsEntity_AI_Zombie> {
  ENGINE_TYPE(TestZombie, "Tests.TestZombie", PhysicsEntity_AI_Zombie)
};
class TestEnemy : public Journaled<PhysicsEntity_AI_Human> {
  ENGINE_TYPE(TestEnemy, "Tests.TestEnemy", PhysicsEntity_AI_Human)
};
// Does not use Journaled, because that would pin steeringTargetX to 0 and the walking test checks
// the value the survivor computes itself.
class TestSurvivor : public PhysicsEntity_Protagonist {
  ENGINE_TYPE(TestSurvivor, "Tests.TestSurvivor", PhysicsEntity_Protagonist)

 public:
  // Stays null except in the walking test, which points it at a collider on a child object once
  // the survivor is already running.
  engine::CapsuleCollider2D* capsule = nullptr;

 protected:
  engine::CapsuleCollider2D* capsuleBottomCollider() const override { return capsule; }
  void updateCurrentPhysicsSetup() override {
    if (gJournal) gJournal->push_back("update:" + sceneObject().name());
  }
};

class EntityStateMachinesTest : public EntitiesTest {
 protected:
  // The journal pointer is set last, after the base set-up and the type registrations, and before
  // a test creates its first humanoid.
  void SetUp() override {
    EntitiesTest::SetUp();
    app().types().add<TestZombie>();
    app().types().add<TestEnemy>();
    app().types().add<TestSurvivor>();
    gJournal = &journal;
  }
  void TearDown() override {
    // Cleared before the base tears down, so an update running during the teardown logs nothing
    // and no pointer to the fixture's vector outlives it.
    gJournal = nullptr;
    EntitiesTest::TearDown();
  }
  template <class T>
  T& service(const std::string& name) {
    engine::SceneObject& o = engine::SceneObject::create(name, stepper->sceneObject().transform().parent());
    return o.addComponent<T>();
  }
  // Builds the humanoid inactive, attaches the state handler and then activates it, so state
  // changes during activation are logged too. Tests that compare the journal must therefore clear
  // it after creating their humanoids.
  template <class T>
  T& humanoid(const std::string& name) {
    engine::SceneObject& o = engine::SceneObject::create(name, stepper->sceneObject().transform().parent());
    o.setActive(false);
    T& h = o.addComponent<T>();
    // The handler holds the fixture and the component by reference, so both must live as long as
    // the humanoid can change state.
    h.StateChanged.add([this, &h](HumanoidState, HumanoidState to) {
      journal.push_back("state:" + h.sceneObject().name() + ":" + to.toString());
    });
    o.setActive(true);
    step();
    return h;
  }
  std::vector<std::string> journal;
};

// The services' orders carry this test: queued events at 45 and 46, melee at 50, state updates at
// 65 and 66. Within both pairs the AI service has the lower number, so zombies and enemies precede
// survivors.
TEST_F(EntityStateMachinesTest, HostileHumanoidsGoBeforeSurvivorsInEachPhaseAndHitsLandBeforeMelee) {
  makeEntityLevel();
  auto& aiPending = service<EntityStateMachine_AI_PendingTransitions>("AIPending");
  auto& humanPending = service<EntityStateMachine_Human_PendingTransitions>("HumanPending");
  auto& ai = service<EntityStateMachine_AI>("AI");
  auto& human = service<EntityStateMachine_Human>("Human");
  EXPECT_EQ(aiPending.order(), 45);
  EXPECT_EQ(humanPending.order(), 46);
  EXPECT_EQ(ai.order(), 65);
  EXPECT_EQ(human.order(), 66);
  step(2);

  // Enabled in mixed order: the grouping comes from the services, not the registry.
  auto& s1 = humanoid<TestSurvivor>("S1");
  auto& z1 = humanoid<TestZombie>("Z1");
  humanoid<TestEnemy>("E1");
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());

  std::string stateAtMelee;
  simtest::JournalService melee("melee", 50, &journal);
  melee.hasUpdate = melee.hasInit = false;
  melee.onBefore = [&] { stateAtMelee = z1.humanoidState().toString(); };
  PhysicsStepper::registerConsistentService(&melee);

  // Drops what creation and the start of the run logged, so the expected list can begin with the
  // first queued hit.
  journal.clear();
  // The survivor's hit is queued first but expected after both of the zombie's, so the order of
  // the calls does not decide. The zombie's two events are applied in the order they were queued:
  // Ragdoll, then Severed.
  s1.fireFromCollisionCallback(TransitionEvent::Hit);
  z1.fireFromCollisionCallback(TransitionEvent::Hit);
  z1.fireFromCollisionCallback(TransitionEvent::BodyPartDestroyed);
  // The next step to run carries this number, as the expected "melee:before" entry shows. The wait
  // ends once the counter has moved past it.
  const int32_t before = PhysicsStepper::step();
  app().stepUntil([&] { return PhysicsStepper::step() > before; }, 10);
  // The stepper was given a pointer to a local object, so it must be removed before the test
  // returns.
  PhysicsStepper::unRegisterConsistentService(&melee);

  const std::vector<std::string> expected{
      "state:Z1:Ragdoll [Ragdoll]", "state:Z1:Severed [Ragdoll]", "state:S1:Ragdoll [Ragdoll]",
      "melee:before:" + std::to_string(before), "update:Z1", "update:E1", "update:S1"};
  // The wait may let more than one step run, so just the first seven entries are compared. The
  // size check must come first, or the iterator range below could run past the end.
  ASSERT_GE(journal.size(), expected.size()) << ::testing::PrintToString(journal);
  EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + expected.size()), expected);
  EXPECT_EQ(stateAtMelee, "Severed [Ragdoll]") << "queued events are applied before melee looks";
  EXPECT_TRUE(z1.pendingTransitionEvents().empty());
}

// count() includes deactivated members and activeCount() does not. Two zombies and one enemy give
// 2, 1 and 3; the survivor adds to none of them. With Z1 off, the zombies stay at 2 with 1 active,
// and the combined counter has 2 active.
TEST_F(EntityStateMachinesTest, CountersCountTheirKindAndItsActiveMembers) {
  makeEntityLevel();
  auto& zombies = service<PhysicsEntitiesCounter_Zombies>("Zombies");
  auto& enemies = service<PhysicsEntitiesCounter_Enemies>("Enemies");
  auto& both = service<PhysicsEntitiesCounter_Enemies_And_Zombies>("Both");
  step(2);
  drain();
  EXPECT_EQ(zombies.count(), 0);
  EXPECT_EQ(zombies.activeCount(), 0);

  auto& z1 = humanoid<TestZombie>("Z1");
  humanoid<TestZombie>("Z2");
  humanoid<TestEnemy>("E1");
  humanoid<TestSurvivor>("S1");
  step();
  drain();
  EXPECT_EQ(zombies.count(), 2);
  EXPECT_EQ(enemies.count(), 1);
  EXPECT_EQ(both.count(), 3);

  z1.setActive(false);
  step();
  drain();
  EXPECT_EQ(zombies.count(), 2) << "a dead zombie is still counted";
  EXPECT_EQ(zombies.activeCount(), 1);
  EXPECT_EQ(both.activeCount(), 2);
  EXPECT_EQ(enemies.activeCount(), 1);
}

TEST_F(EntityStateMachinesTest, SurvivorsWalkAheadStopWhenWaitingAndTriggerWaypointsOnlyWhenSlow) {
  makeEntityLevel();
  auto& s = humanoid<TestSurvivor>("S");
  engine::SceneObject& bodyObject = engine::SceneObject::create("Capsule", &s.transform());
  auto& body = bodyObject.addComponent<engine::RigidBody2D>();
  // A kinematic body is not moved by gravity, so the velocities set below are the ones the
  // survivor reads.
  body.setBodyType(engine::RigidbodyType2D::Kinematic);
  body.setPosition({4.0f, 1.0f});
  s.capsule = &bodyObject.addComponent<engine::CapsuleCollider2D>();
  // A made-up address is enough to look grounded, since the checks here need a collider that is
  // not null. It must not be dereferenced.
  s.setGroundHit([] {
    engine::RayHit2D hit{};
    hit.collider = reinterpret_cast<engine::Collider2D*>(0x10);
    return hit;
  }());

  EXPECT_EQ(s.movedBody(), &body);
  // The target lies 10 ahead of the body in the facing direction: 4 + 10 = 14, and flipped 4 - 10
  // = -6.
  EXPECT_NEAR(s.steeringTargetX(), 14.0f, 1e-5f);
  s.setFlipped(true);
  EXPECT_NEAR(s.steeringTargetX(), -6.0f, 1e-5f);

  EXPECT_TRUE(s.moving());
  s.setWaiting(true);
  EXPECT_FALSE(s.moving()) << "held by a wait area, even on ground";
  s.setWaiting(false);

  // The limit of 2.2 is inclusive and applies to the speed without its sign: 2.2 to the right
  // passes, 2.21 to the left does not.
  body.setVelocity({2.2f, 0.0f});
  EXPECT_TRUE(s.canTriggerWaypoint());
  body.setVelocity({-2.21f, 0.0f});
  EXPECT_FALSE(s.canTriggerWaypoint());
  body.setVelocity({1.0f, 0.5f});
  body.setAngularVelocity(30.0f);
  // Starting the action stops the body, spin included, and changes the intent to Interacting. That
  // intent blocks a second trigger although the speed is now 0, until finishedWaypointAction
  // restores Upright.
  s.performWaypointAction();
  EXPECT_EQ(body.velocity().x, 0.0f);
  EXPECT_EQ(body.velocity().y, 0.0f);
  EXPECT_EQ(body.angularVelocity(), 0.0f);
  EXPECT_EQ(s.humanoidState(), HumanoidState(Intent::Interacting, PhysicsSetup::Capsule));
  EXPECT_FALSE(s.canTriggerWaypoint()) << "only upright";
  s.finishedWaypointAction();
  EXPECT_EQ(s.humanoidState(), HumanoidState(Intent::Upright, PhysicsSetup::Capsule));
  EXPECT_TRUE(s.canTriggerWaypoint());

  std::vector<std::string> events;
  // Without a listener the event is dropped, not kept: the handler added afterwards receives just
  // the later "Wave".
  s.handleEvent(Morn::Directions::Direction::Up, "nobody listens");
  s.OnEvent.add([&](Morn::Directions::Direction d, std::string name) {
    events.push_back(engine::enumName(d) + ":" + name);
  });
  s.handleEvent(Morn::Directions::Direction::Left, "Wave");
  EXPECT_EQ(events, std::vector<std::string>{"Left:Wave"});
}

TEST_F(EntityStateMachinesTest, EachDeathIsCountedOnceForItsKind) {
  // Lives on the test's stack and is installed by pointer, so it has to be uninstalled before the
  // test ends.
  struct Counts : IHumanoidDeathStatistics {
    int humans = 0, zombies = 0, survivors = 0;
    void addEnemyKillHuman() override { ++humans; }
    void addEnemyKillZombie() override { ++zombies; }
    void addProtagonistDeath() override { ++survivors; }
  } counts;
  makeEntityLevel();
  auto& z = humanoid<TestZombie>("Z");
  auto& e = humanoid<TestEnemy>("E");
  auto& s = humanoid<TestSurvivor>("S");
  z.fire(TransitionEvent::Hit);  // no death without an installed counter either
  IHumanoidDeathStatistics::install(&counts);

  // By now the zombie has already been hit once. The three further events still add up to one
  // kill, and the enemy's and the survivor's two events count once as well.
  z.fire(TransitionEvent::BodyPartDestroyed);
  z.fire(TransitionEvent::Hit);
  z.fire(TransitionEvent::BodyPartDestroyed);
  e.fire(TransitionEvent::Hit);
  e.fire(TransitionEvent::BodyPartDestroyed);
  s.fire(TransitionEvent::BodyPartDestroyed);
  s.fire(TransitionEvent::TorsoGibbed);
  IHumanoidDeathStatistics::install(nullptr);

  EXPECT_EQ(counts.zombies, 1) << "killed, then hit again: one kill";
  EXPECT_EQ(counts.humans, 1);
  EXPECT_EQ(counts.survivors, 1);
  // After uninstalling, events are still handled but the totals stay as they were.
  z.fire(TransitionEvent::Hit);
  EXPECT_EQ(counts.zombies, 1);
}

}  // namespace
}  // namespace enttest
