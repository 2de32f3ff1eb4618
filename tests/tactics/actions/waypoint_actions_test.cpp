// Waypoint actions: the move's facing, timed interactions (effect and end steps, slots, the
// next decision at the end), operate uses, throws (facing, velocity, a wrong template index).
#include <gtest/gtest.h>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/support/log_capture.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "tactics/events/events_manager.h"
#include "tests/tactics/support/decisions_test.h"

namespace decisiontest {
namespace {

using Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator;

// Tests drive an action by hand: perform() starts an interaction and run() advances it step by
// step. Events raised on the bus land in the journal with the step count at that moment.
class WaypointActionsTest : public DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    bus = &engine::SceneObject::create("Events", level).addComponent<Morn::EventsManager>();
    bus->registerEventCallback("Opened", [this] {
      // The stamp is the number of steps finished before the current one, because run() raises the
      // count only after stepInteractors() returns. An event during the 101st call is therefore
      // written as 100.
      journal.push_back("Opened@" + std::to_string(elapsed));
    });
  }
  // `n` interaction steps, counting them.
  void run(AWaypointActionInteractable& a, int n) {
    for (int i = 0; i < n; ++i) {
      a.stepInteractors();
      ++elapsed;
    }
  }
  // Builds a waypoint with an operate action, hands the waypoint back through `at` and returns the
  // action. A count of -1 sets no limit on uses.
  WaypointActionInteractable_Operate& lever(Waypoint*& at, int32_t count = -1) {
    WaypointActionInteractable_Operate* made = nullptr;
    at = &waypointWith("Post", 0.0f, [&](engine::Transform& t) {
      made = &action<WaypointActionInteractable_Operate>(t, "Lever");
      made->eventId = "Opened";
      made->interactionCount = count;
      // Set beyond the duration of 100 on purpose, so that a test can see the effect step being
      // lowered to the duration.
      made->interactionEventStep = 120;
      made->interactionDurationSteps = 100;
      made->interactionPerformEvent = "Pull";
      made->interactionEndEvent = "Let go";
    });
    return *made;
  }

  Morn::EventsManager* bus = nullptr;
  std::vector<std::string> journal;
  // Runs on across several run() calls within a test and is not reset between interactions.
  int elapsed = 0;
};

// The same survivor performs both moves in turn, so the second check also shows that the flip made
// by the first is undone.
TEST_F(WaypointActionsTest, MoveTurnsTheSurvivorOnlyWhenItFacesTheOtherWay) {
  WaypointActionDirection* left = nullptr;
  WaypointActionDirection* right = nullptr;
  waypointWith("Crossing", 0.0f, [&](engine::Transform& t) {
    left = &move(t, Direction::Left);
    right = &move(t, Direction::Right);
  });
  TestSurvivor& a = survivor(anna);
  EXPECT_EQ(left->metaType(), ActionMetaType::None);
  EXPECT_TRUE(left->canPerform(anna));
  left->perform(anna, a, std::nullopt);
  EXPECT_TRUE(a.flipped());
  right->perform(anna, a, std::nullopt);
  EXPECT_FALSE(a.flipped());
}

TEST_F(WaypointActionsTest, MoveThroughTheLevelsPortalFollowsItsUsesAndDirections) {
  WaypointActionDirection* up = nullptr;
  Morn::Entities::Portals::Portal* ladder = nullptr;
  waypointWith("Ladder", 0.0f, [&](engine::Transform& t) {
    // The portal is added to the action's own object, which lets the action be fetched back from
    // the portal below and linked to it.
    ladder = &action<WaypointActionDirection>(t, "Portal").sceneObject().addComponent<Morn::Entities::Portals::Portal>();
    ladder->_useableDirections = {Direction::Up};
    ladder->_usageCount = 1;
    up = ladder->sceneObject().getComponent<WaypointActionDirection>();
    up->direction = Direction::Up;
    up->portalComponent = ladder;
  });
  ASSERT_NE(up->usedPortal(), nullptr);
  EXPECT_TRUE(up->canPerform(anna));
  // Only the direction changes here; the portal still has its one use, so the refusal can come
  // only from the list of useable directions.
  up->direction = Direction::Down;
  EXPECT_FALSE(up->canPerform(anna)) << "not a direction the portal is used from";
  up->direction = Direction::Up;
  // One use counted against a limit of one exhausts the portal, and the reason is reported as well
  // as the refusal.
  ladder->setUsedCount(1);
  EXPECT_FALSE(up->canPerform(anna));
  EXPECT_EQ(up->unavailableReason(), DecisionValidity::NoUsesLeft);

  // The use is given back so that the passage below can take place and be counted from 0 to 1 by
  // perform() itself.
  ladder->setUsedCount(0);
  TestSurvivor& s = survivor(anna);
  engine::testing::LogCapture log({.quiet = true});
  up->perform(anna, s, std::nullopt);
  // The survivor enters the portal through its portal interface; the passage is counted.
  EXPECT_EQ(s.currentPortal(), ladder);
  EXPECT_EQ(s.portalEntryDirection(), Direction::Up);
  EXPECT_EQ(ladder->usedCount(), 1);
  EXPECT_EQ(s.humanoidState().intent(), Morn::Entities::Humanoid::Intent::Teleporting);
  EXPECT_FALSE(up->canPerform(anna)) << "its one use is spent";
}

// The effect step of 120 becomes 100. After 100 steps nothing has been raised; the 101st call
// brings both the effect and the end, and the survivor returns to upright. "Pull" is sent to the
// survivor at the start and "Let go" at the end.
TEST_F(WaypointActionsTest, EffectStepBeyondTheDurationComesWithTheEndAndBeforeIt) {
  Waypoint* post = nullptr;
  auto& a = lever(post);
  EXPECT_EQ(a.interactionEventStep, 100) << "lowered to the duration when enabled";
  EXPECT_EQ(a.order(), 29);
  TestSurvivor& s = survivor(anna);
  a.perform(anna, s, std::nullopt);
  EXPECT_EQ(s.humanoidState().intent(), Morn::Entities::Humanoid::Intent::Interacting);
  run(a, 100);
  EXPECT_TRUE(journal.empty());
  run(a, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Opened@100"}));
  EXPECT_EQ(s.events, (std::vector<std::string>{"Pull", "Let go"}));
  EXPECT_TRUE(a.yieldingInteractors().empty());
  EXPECT_EQ(s.humanoidState().intent(), Morn::Entities::Humanoid::Intent::Upright);
}

// The effect stands at the action's point, drawn at the survivor's visual depth (its
// visualization's offset plus one), not at the depth of the survivor's object.
TEST_F(WaypointActionsTest, TheEffectIsSpawnedAtTheSurvivorsVisualDepth) {
  Waypoint* post = nullptr;
  auto& a = lever(post);
  engine::SceneObject& effect = engine::SceneObject::create("Spark", level);
  // The template is switched off, so it serves only as the source of the spawned copy.
  effect.setActive(false);
  a.effectPrefab = &effect;
  TestSurvivor& s = survivor(anna);
  // Moves the survivor's object to depth 4 while keeping x and y, so that the object's depth and
  // its visual depth differ and the last check can tell which one was used.
  s.transform().setPosition({s.transform().position().x, s.transform().position().y, 4.0f});
  a.perform(anna, s, std::nullopt);
  run(a, 101);
  const auto& groups = GlobalEntityInstantiator::parentGroups();
  auto it = groups.find("Effects");
  // The group's entry may be absent or hold null, and both must be ruled out before its children
  // are read.
  ASSERT_TRUE(it != groups.end() && it->second);
  ASSERT_EQ(it->second->transform().children().size(), 1u);
  const engine::Vec3 at = it->second->transform().children()[0]->position();
  EXPECT_FLOAT_EQ(at.z, s.visualPositionZ());
  EXPECT_NE(at.z, 4.0f);
}

// canPerform() is false both while the slot is taken and once the uses are spent; onlyBusy()
// separates the two, being true only in the first case. Each finished run of 101 steps frees the
// slot and adds one use.
TEST_F(WaypointActionsTest, InteractionSlotsAndUsesLimitWhoCanStart) {
  Waypoint* post = nullptr;
  auto& a = lever(post, 2);
  TestSurvivor& s = survivor(anna);
  EXPECT_FALSE(a.canPerform(Character("carl", "Carl"))) << "not skilled";
  EXPECT_TRUE(a.canPerform(ben));
  a.perform(anna, s, std::nullopt);
  EXPECT_FALSE(a.canPerform(ben)) << "the one slot is taken";
  EXPECT_TRUE(a.onlyBusy(ben));
  run(a, 101);
  EXPECT_TRUE(a.canPerform(ben));
  a.perform(anna, s, std::nullopt);
  run(a, 101);
  EXPECT_EQ(a.usedCounter, 2);
  EXPECT_FALSE(a.canPerform(ben)) << "two uses allowed";
  EXPECT_FALSE(a.onlyBusy(ben));
  // Lifting the limit makes the action available again although the used counter still stands at
  // 2.
  a.interactionCount = -1;
  EXPECT_TRUE(a.canPerform(ben));
}

// Both rounds share one handler but build their own waypoint. In the first the survivor touches
// the waypoint before acting, and one decision is waiting at the end; in the second nobody touches
// it, and none is.
TEST_F(WaypointActionsTest, InteractionEndingAtTheWaypointAsksForTheNextDecision) {
  for (bool stillThere : {true, false}) {
    SCOPED_TRACE(stillThere ? "still at the waypoint" : "left the waypoint");
    // Without this reset the first round's decision could still be listed in the second, where an
    // empty list is expected.
    handler->setOutstandingDecisionsDirtyWorkaroundReset(true);  // at step 0: nobody waits
    Waypoint* post = nullptr;
    auto& a = lever(post);
    TestSurvivor& s = survivor(stillThere ? anna : ben);
    if (stillThere) post->entityTouching(s, 1);
    a.perform(stillThere ? anna : ben, s, std::nullopt);
    run(a, 101);
    // An assert, since front() on an empty list would be undefined behaviour.
    ASSERT_EQ(handler->outstandingDecisions().size(), stillThere ? 1u : 0u);
    if (stillThere) {
      EXPECT_EQ(handler->outstandingDecisions().front().waypoint.get(), post);
    }
  }
}

// Adds a throw action with a very short interaction and looks up the spawned objects through the
// instantiator's parent groups.
class ThrowTest : public WaypointActionsTest {
 protected:
  WaypointActionInteractable_Throw& thrower() {
    WaypointActionInteractable_Throw* made = nullptr;
    waypointWith("Throw", 2.0f, [&](engine::Transform& t) {
      made = &action<WaypointActionInteractable_Throw>(t, "Grenade");
      // With the effect at step 1 and the end at step 2, two calls are enough to throw and a third
      // completes the interaction.
      made->interactionEventStep = 1;
      made->interactionDurationSteps = 2;
    });
    engine::SceneObject& templ = engine::SceneObject::create("Bomb");
    templ.addComponent<engine::RigidBody2D>();
    templ.addComponent<engine::CircleCollider2D>();
    templ.setActive(false);
    // The list holds one template, so 0 is the only valid index.
    made->throwPrefabs = {&templ};
    return *made;
  }
  static std::vector<engine::Transform*> thrown() {
    std::vector<engine::Transform*> out;
    const auto& groups = GlobalEntityInstantiator::parentGroups();
    auto it = groups.find("SpawnedObjects");
    // Before anything has been spawned the group may be missing or null; an empty result lets a
    // test check that nothing was thrown.
    if (it == groups.end() || !it->second) return out;
    engine::Transform& group = it->second->transform();
    for (int i = 0; i < group.childCount(); ++i) out.push_back(&group.child(i));
    return out;
  }
};

// run() steps only the action and not the physics world, so the object is still at its launch
// point of (2, 1.2) and its velocity is still exactly the (3, 4) passed to perform().
TEST_F(ThrowTest, ThrowerFacesItsAimAndTheObjectFliesWithTheLaunchVelocity) {
  auto& a = thrower();
  EXPECT_EQ(a.metaType(), ActionMetaType::Vector2);
  TestSurvivor& s = survivor(anna, true);
  a.perform(anna, s, engine::Vec2{3.0f, 4.0f});
  EXPECT_FALSE(s.flipped());
  EXPECT_FLOAT_EQ(s.aimDirection().x, 3.0f);
  run(a, 2);
  const auto objects = thrown();
  ASSERT_EQ(objects.size(), 1u);
  auto* body = objects[0]->sceneObject().getComponent<engine::RigidBody2D>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->velocity().x, 3.0f);
  EXPECT_FLOAT_EQ(body->velocity().y, 4.0f);
  EXPECT_FLOAT_EQ(objects[0]->position().x, 2.0f);
  EXPECT_FLOAT_EQ(objects[0]->position().y, 1.2f);
  EXPECT_EQ(config->entries()[0].ammunition(), 0) << "one grenade spent";

  // The third step ends the first interaction, which frees the slot before the second throw is
  // started.
  run(a, 1);
  a.perform(anna, s, engine::Vec2{-3.0f, 4.0f});
  // Read right after perform() with no step in between: the turn happens when the action starts,
  // not when the object leaves the hand.
  EXPECT_TRUE(s.flipped());
}

// One box is centred on the launch point (2, 1.2) and the other lies four units further along the
// throw. Ignoring is recorded for a pair of colliders, so the bomb passes out of the first and can
// still hit the second.
TEST_F(ThrowTest, ThrownObjectIgnoresWhatItStartsInsideOnly) {
  auto& a = thrower();
  auto wall = [](const char* name, float x) -> engine::BoxCollider2D& {
    engine::SceneObject& o = engine::SceneObject::create(name);
    o.transform().setPosition(engine::Vec3(x, 1.2f, 0.0f));
    return o.addComponent<engine::BoxCollider2D>();
  };
  engine::BoxCollider2D& around = wall("Around", 2.0f);
  engine::BoxCollider2D& beside = wall("Beside", 6.0f);
  TestSurvivor& s = survivor(anna);
  a.perform(anna, s, engine::Vec2{1.0f, 0.0f});
  run(a, 2);
  const auto objects = thrown();
  ASSERT_EQ(objects.size(), 1u);
  auto* bomb = objects[0]->sceneObject().getComponent<engine::Collider2D>();
  engine::PhysicsWorld2D& world = engine::PhysicsWorld2D::of(bomb->sceneObject());
  EXPECT_TRUE(world.getIgnoreCollision(*bomb, around));
  EXPECT_FALSE(world.getIgnoreCollision(*bomb, beside));
}

// Index 3 is outside the list of one. The three steps carry the interaction through to its end, so
// the spent unit and the missing object are both judged after it is over.
TEST_F(ThrowTest, TemplateIndexOutsideTheListLogsAndThrowsNothingButSpendsTheUnit) {
  auto& a = thrower();
  a.throwPrefabIdx = 3;
  TestSurvivor& s = survivor(anna);
  engine::testing::LogCapture log({.quiet = true});
  a.perform(anna, s, engine::Vec2{1.0f, 1.0f});
  run(a, 3);
  EXPECT_LOGGED(log, "throwPrefabIdx 3");
  EXPECT_TRUE(thrown().empty());
  EXPECT_EQ(config->entries()[0].ammunition(), 0);
}

}  // namespace
}  // namespace decisiontest
