// Gap negotiation: the decision for a found gap, obstacle intervals from the ray fan, the
// largest gap, and stuck humanoids that jump onto a low step or climb a higher one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/entities/support/combat_test.h"

namespace enttest {
namespace {

// Adds nothing to CombatTest but is the base for GapRunTest. The tests go from the decision on
// plain numbers, through a sensor fed with hand-written hits and a single handler call, to walkers
// in a real run.
class GapNegotiationTest : public CombatTest {};

// A body 1.8 high with its feet at y = 0, so the floor and top values of the cases read directly
// as heights above the feet. No humanoid is set.
ObstacleGapSensorInput defaults() {
  ObstacleGapSensorInput in;
  in.capsuleBottom = {0.0f, 0.0f};
  in.capsuleTop = {0.0f, 1.8f};
  in.capsuleRadius = 0.2f;
  in.lookAheadDistance = 0.25f;
  in.minimumClimbHeight = 0.1f;
  in.maximumClimbHeight = 1.0f;
  in.minimumJumpHeight = 0.005f;
  in.minimumGapHeight = 0.9f;
  return in;
}

// A floor above 0.005 and below 0.1 is jumped, one from 0.1 to 1.0 inclusive is climbed, and
// outside these ranges neither happens. Crouching goes with a top below the body's 1.8. A low step
// under an overhang gives both: 1.0 - 0.05 = 0.95 still meets the minimum gap of 0.9.
TEST(ObstacleGapDecision, TheGapsFloorAndTopDecide) {
  struct Case {
    const char* name;
    float floor, top;
    bool jump, climb, crouch;
  };
  const std::vector<Case> cases = {
      {"a low step is jumped", 0.05f, 2.5f, true, false, false},
      {"at the jump height itself nothing", 0.005f, 2.5f, false, false, false},
      {"at the climb height the climb begins", 0.1f, 2.5f, false, true, false},
      {"a step of 0.5 is climbed", 0.5f, 2.5f, false, true, false},
      {"the highest climbable step", 1.0f, 2.5f, false, true, false},
      {"too high for anything", 1.2f, 2.5f, false, false, false},
      {"an overhang: crouch only", 0.0f, 0.95f, false, false, true},
      {"too narrow a gap: nothing", 0.0f, 0.89f, false, false, false},
      {"a low step under an overhang: jump and crouch", 0.05f, 1.0f, true, false, true},
  };
  for (const Case& c : cases) {
    const ObstacleGapSensorOutput out = ObstacleGapSensor::decide(defaults(), {c.floor, c.top, nullptr});
    EXPECT_EQ(out.canJump, c.jump) << c.name;
    EXPECT_EQ(out.canClimb, c.climb) << c.name;
    EXPECT_EQ(out.shouldCrouch, c.crouch) << c.name;
    // A gap below the minimum height is also cleared in the output. Of the cases, just the one of
    // 0.89 gets here.
    if (c.top - c.floor < 0.9f) {
      EXPECT_EQ(out.gap.maximum, 0.0f) << c.name;
    }
  }
}

TEST_F(GapNegotiationTest, RayHitsBecomeObstaclesAndTheLowestLargestGapWins) {
  makeEntityLevel();
  engine::SceneObject& o = root("Sensor");
  ObstacleGapSensor& sensor = o.addComponent<ObstacleGapSensor>();
  auto* wallA = reinterpret_cast<engine::Collider2D*>(0x10);
  auto* wallB = reinterpret_cast<engine::Collider2D*>(0x20);
  ObstacleGapSensorInput in = defaults();
  in.capsuleTop = {0.0f, 2.0f};
  // Writes one hit per ray, ray i at height 0.1 * i, and returns the resulting intervals as pairs.
  // Entries past the given hits keep values from earlier calls, so the count passed on must match
  // the number of hits.
  auto fan = [&](std::vector<engine::Collider2D*> hits) {
    for (std::size_t i = 0; i < hits.size(); ++i) {
      sensor.raycasts()[i] = {};
      sensor.raycasts()[i].collider = hits[i];
      sensor.raycasts()[i].point = {0.3f, 0.1f * static_cast<float>(i)};
    }
    sensor.computeIntervalsFromHits(in, static_cast<int>(hits.size()));
    std::vector<std::pair<float, float>> out;
    for (const Interval& iv : sensor.intervals()) out.emplace_back(iv.minimum, iv.maximum);
    return out;
  };
  using Iv = std::vector<std::pair<float, float>>;
  // Stands for a ray that hits nothing. The expected lists start with a zero-height interval for
  // the floor and end with one for the ceiling at 2.0, and free gaps are what lies between
  // neighbours.
  engine::Collider2D* _ = nullptr;
  // Rays 1 and 2 hit, ray 3 is free: one obstacle from 0.1 to 0.2 between floor and ceiling.
  EXPECT_EQ(fan({_, wallA, wallA, _, _}), (Iv{{0.0f, 0.0f}, {0.1f, 0.2f}, {2.0f, 2.0f}}));
  // Only the topmost ray hits: no obstacle.
  EXPECT_EQ(fan({_, _, _, _, wallA}), (Iv{{0.0f, 0.0f}, {2.0f, 2.0f}}));
  // A run reaching the topmost ray ends before it.
  EXPECT_EQ(fan({_, _, wallA, wallA, wallA}), (Iv{{0.0f, 0.0f}, {0.2f, 0.3f}, {2.0f, 2.0f}}));
  // An obstacle starting right after the ray that ended the previous run loses that ray.
  EXPECT_EQ(fan({wallA, _, wallB, wallB, _, _}), (Iv{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {2.0f, 2.0f}}));

  // Two equal free gaps: the lower one, with the collider it begins on.
  fan({_, _, _, _, _});
  sensor.computeIntervalsFromHits(in, 0);
  // Clears the hits the fans above left in the first three entries. Ray 2 stays free, so the run
  // of rays 0 and 1 ends normally.
  for (int i = 0; i < 3; ++i) sensor.raycasts()[static_cast<std::size_t>(i)] = {};
  sensor.raycasts()[0].collider = wallA;
  sensor.raycasts()[0].point = {0.3f, 0.5f};
  sensor.raycasts()[1].collider = wallA;
  sensor.raycasts()[1].point = {0.3f, 0.5f};
  // With the top at 1.0 and a flat obstacle at 0.5, the gaps 0 to 0.5 and 0.5 to 1.0 are equally
  // high.
  in.capsuleTop = {0.0f, 1.0f};
  sensor.computeIntervalsFromHits(in, 3);
  const Interval gap = sensor.getBiggestGap();
  EXPECT_FLOAT_EQ(gap.minimum, 0.0f);
  EXPECT_FLOAT_EQ(gap.maximum, 0.5f);
  // The lower gap begins on the floor interval, which has no collider; the upper one would have
  // named wallA.
  EXPECT_EQ(gap.collider, nullptr);
}

// Calls the handler directly for one agent, outside a run. The cases share one walker and one
// step, so whatever an earlier case changed has to be set again in the loop.
TEST_F(GapNegotiationTest, OnlyStuckWalkersLookAheadAndTheAgentsSwitchesAndLandingLockHold) {
  makeEntityLevel();
  combatServices();
  FighterParts f = fighter("F", 0.0f, 0.0f);
  Fighter& h = *f.humanoid;
  // This test puts no floor under the walker, so being ungrounded must not stop it from moving.
  h._onlyMoveWhenGrounded = false;
  // Kinematic bodies do not fall, so the feet height computed below holds for all cases.
  for (engine::RigidBody2D* b : {f.capsule->bottomRigidbody(), f.capsule->topRigidbody()}) {
    b->setBodyType(engine::RigidbodyType2D::Kinematic);
    b->setVelocity({0.0f, 0.0f});
  }
  // The bottom body sits at the centre of the round end, half a width above the feet.
  const float feet = f.capsule->bottomRigidbody()->position().y - kFighterWidth / 2.0f;
  engine::BoxCollider2D& step = box({1.0f, feet + 0.025f}, {1.2f, 0.05f}, engine::RigidbodyType2D::Static);
  struct Case {
    const char* name;
    float stepHeight;
    engine::Vec2 velocity;
    bool canJump;
    bool landingLocked;
    Intent expected;
    // Whether the sensor was run at all, which is separate from whether it led to an action.
    bool sensed;
  };
  // Outside a run the step number is 0 (even): the lowest ray lies at a twentieth of the body's
  // height (about 0.075), so the low step is 0.09 high.
  const std::vector<Case> cases = {
      {"moving faster than the threshold: no look", 0.09f, {0.25f, 0.0f}, true, false, Intent::Upright, false},
      {"stuck at a low step: jump", 0.09f, {0.1f, 0.0f}, true, false, Intent::Jumping, true},
      {"jumping not allowed: nothing", 0.09f, {}, false, false, Intent::Upright, true},
      {"a climbable step: climb", 0.5f, {}, true, false, Intent::Climbing, true},
      {"landing-locked: no climb, and the head is free, so no crouch", 0.5f, {}, true, true, Intent::Upright, true},
  };
  for (const Case& c : cases) {
    step.setSize({1.2f, c.stepHeight});
    // Raises the centre with the height, so the underside stays level with the feet and the top
    // lies exactly stepHeight above them.
    step.transform().setPosition({1.0f, feet + c.stepHeight / 2.0f, 0.0f});
    // The case before may have left the walker jumping or climbing, and the look-ahead is for
    // upright walkers.
    h.setHumanoidState({Intent::Upright, PhysicsSetup::Capsule});
    f.capsule->bottomRigidbody()->setVelocity(c.velocity);
    f.capsule->topRigidbody()->setVelocity(c.velocity);
    f.gap->canJump = c.canJump;
    // The lock holds until this time: 1e9 lies far in the future, 0 has already passed.
    f.capsule->landingLockEndTime = c.landingLocked ? 1e9f : 0.0f;
    // A marker value that no case can produce. If it is still there after the call, the handler
    // skipped the sensor.
    f.gap->GapMinimum = -7.0f;
    gapHandler->handleAgent(*f.gap);
    EXPECT_EQ(h.humanoidState().intent(), c.expected) << c.name;
    EXPECT_EQ(f.gap->GapMinimum != -7.0f, c.sensed) << c.name;
    if (c.sensed && c.expected != Intent::Upright) {
      EXPECT_EQ(f.gap->GapCollider.get(), &step) << c.name;
    }
  }
}

// A walker stuck in front of a step of the given height, moving right.
struct StepRun {
  // The intents in the order they were entered, without repeats, so index 1 is the first thing the
  // walker did after its starting intent.
  std::vector<Intent> intents;
  float finalFeetY = 0.0f;
  float finalX = 0.0f;
};

class GapRunTest : public GapNegotiationTest {
 protected:
  // Builds floor, step and walker, runs stepCount steps and returns the intents and the final
  // position. The step, its strongest vertical push and the climbed collider are left in the
  // fixture's fields, which start fresh for each test.
  StepRun walkInto(float stepHeight, int stepCount, float movementForce = 25.0f,
                   engine::RigidbodyType2D stepType = engine::RigidbodyType2D::Static) {
    makeEntityLevel();
    combatServices();
    box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
    // A body other than a static one hovers just above the floor without gravity, so only
    // the climb moves it up or down.
    const float lift = stepType == engine::RigidbodyType2D::Static ? 0.0f : 0.02f;
    // 4 wide around x = 3, so the edge the walker meets is at x = 1. A static step of 0.5 has its
    // centre at 0.25 and stands on the floor, whose top is y = 0.
    stepBox = &box({3.0f, stepHeight / 2.0f + lift}, {4.0f, stepHeight}, stepType);
    if (stepType == engine::RigidbodyType2D::Dynamic) {
      engine::RigidBody2D& b = *stepBox->attachedRigidbody();
      // Automatic mass would derive the value from the collider, so it is turned off before the
      // mass is set.
      b.setUseAutoMass(false);
      b.setMass(50.0f);
      b.setFreezeRotation(true);
      b.setGravityScale(0.0f);
    }
    FighterParts f = fighter("Walker", 0.0f, 0.0f);
    // Well past the far edge of the step at x = 5, so the walker keeps pressing to the right.
    f.humanoid->target = 30.0f;
    f.humanoid->_movementForce = movementForce;
    f.melee->layerMask = {};
    run();
    StepRun r;
    steps(stepCount, [&] {
      // Sampled just during the actual climb, so contact before it does not count. The largest
      // value is kept because the push may be gone by the last step.
      if (f.humanoid->humanoidState().intent() == Intent::Climbing && f.capsule->beganActualClimb())
        if (engine::RigidBody2D* b = stepBox->attachedRigidbody())
          pushedWhileClimbing = std::max(pushedWhileClimbing, std::fabs(b->velocity().y));
      const Intent i = f.humanoid->humanoidState().intent();
      if (r.intents.empty() || r.intents.back() != i) r.intents.push_back(i);
    });
    r.finalFeetY = f.capsule->bottomRigidbody()->position().y - kFighterWidth / 2.0f;
    r.finalX = f.capsule->bottomRigidbody()->position().x;
    climbCollider = f.capsule->climbCollider();
    return r;
  }
  engine::Collider2D* stepBox = nullptr;
  float pushedWhileClimbing = 0.0f;
  engine::Collider2D* climbCollider = nullptr;
};

// The final x must exceed 1.5, half a unit past the edge at x = 1, so a jump that falls back in
// front of the step fails.
TEST_F(GapRunTest, ALowStepIsJumpedOnto) {
  // Pushed too weakly to roll its round end over the lip, it gets stuck.
  const StepRun r = walkInto(0.09f, 110, 15.0f);
  ASSERT_GE(r.intents.size(), 2u);
  EXPECT_EQ(r.intents[1], Intent::Jumping) << "stuck at the step, the humanoid jumps";
  EXPECT_GT(r.finalX, 1.5f) << "and walks on over it";
  EXPECT_NEAR(r.finalFeetY, 0.09f, 0.03f);
}

// The last intent must be Upright again, so a walker left hanging in the climb fails even if its
// position fits.
TEST_F(GapRunTest, AHigherStepIsClimbed) {
  const StepRun r = walkInto(0.5f, 120);
  ASSERT_GE(r.intents.size(), 2u);
  EXPECT_EQ(r.intents[1], Intent::Climbing);
  EXPECT_EQ(r.intents.back(), Intent::Upright);
  EXPECT_EQ(climbCollider, stepBox) << "the step it climbed stays known";
  EXPECT_GT(r.finalX, 1.1f) << "it got over the edge";
  EXPECT_NEAR(r.finalFeetY, 0.5f, 0.05f) << "and stands on top";
}

// Runs 60 steps, half as many as the static climb, and checks just that the body was moved
// vertically, not that the walker reaches the top.
TEST_F(GapRunTest, AClimbedDynamicBodyFeelsThePull) {
  const StepRun r = walkInto(0.5f, 60, 25.0f, engine::RigidbodyType2D::Dynamic);
  ASSERT_GE(r.intents.size(), 2u);
  EXPECT_EQ(r.intents[1], Intent::Climbing);
  EXPECT_GT(pushedWhileClimbing, 0.001f) << "the climb's pull acts on what is climbed too";
}

}  // namespace
}  // namespace enttest
