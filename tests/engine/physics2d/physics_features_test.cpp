// What entities rely on beyond plain contacts: stay records with solver data, ignored pairs
// that follow their colliders, live material swaps, motors and limits, emulated breaks, and
// queries that see every change made since the last one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/host_behaviour.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

// Keeps the last stay record and counts the phases.
class StayKeeper : public HostBehaviour {
  ENGINE_TYPE(StayKeeper, "Tests.StayKeeper", HostBehaviour)
 public:
  // Overwritten by each stay, so after simulate it describes the last step in which the pair was
  // still touching.
  Collision2D lastStay;
  int begins = 0, stays = 0, ends = 0, breaks = 0;

 protected:
  void onCollisionBegin(const Collision2D&) override { ++begins; }
  void onCollisionStay(const Collision2D& c) override {
    ++stays;
    lastStay = c;
  }
  void onCollisionEnd(const Collision2D&) override { ++ends; }
  void onJointBreak(Joint2D&) override { ++breaks; }
};

class PhysicsFeaturesTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
    physics2d::settings().autoStep = false;
  }
  PhysicsWorld2D& world() { return PhysicsWorld2D::defaultWorld(); }
  // Steps the given world, or the default one when w is null, by 0.02 s at a time.
  void simulate(int steps, PhysicsWorld2D* w = nullptr) {
    for (int i = 0; i < steps; ++i) (w ? *w : world()).simulate(0.02f);
  }
  // The centre lies half a height below zero, so the top face is at y = 0 and a unit box rests
  // with its centre at 0.5. The parent lets a test move the ground together with a level.
  SceneObject& ground(Transform* parent = nullptr) {
    SceneObject& g = SceneObject::create("Ground", parent);
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<BoxCollider2D>().setSize({40, 1});
    return g;
  }
  // Uses the collider's default size, a unit square, and the default mass of 1 kg, which the
  // weight and friction figures below rely on.
  SceneObject& box(const char* name, Vec3 at, Transform* parent = nullptr) {
    SceneObject& b = SceneObject::create(name, parent);
    b.transform().setPosition(at);
    b.addComponent<RigidBody2D>();
    b.addComponent<BoxCollider2D>();
    return b;
  }
};

// Impulse on the receiver, by the documented convention.
Vec2 impulseOn(const ContactPoint2D& p) {
  // The tangent is the normal turned clockwise by 90 degrees: a normal of (0, 1) gives (1, 0).
  // Flipping the normal flips the tangent too, so the same two impulse values yield the opposite
  // vector for the other side.
  return p.normal * p.normalImpulse + Vec2(p.normal.y, -p.normal.x) * p.tangentImpulse;
}

TEST_F(PhysicsFeaturesTest, StayRecordsCarryPointsNormalsImpulsesAndRelativeVelocityOnBothSides) {
  SceneObject& g = ground();
  auto& onGround = g.addComponent<StayKeeper>();
  SceneObject& b = box("Box", {0, 0.5f, 0});
  auto& onBox = b.addComponent<StayKeeper>();
  auto& rb = *b.getComponent<RigidBody2D>();
  // The box starts exactly on the surface; these 0.2 s let the contact calm down before the slide
  // is measured.
  simulate(10);  // settled on the ground
  rb.setVelocity({4, 0});
  simulate(2);  // sliding: friction acts against the motion
  ASSERT_GT(onBox.stays, 0);
  const Collision2D& c = onBox.lastStay;
  // A flat face on flat ground touches at two points, one at each end of the box's lower edge.
  ASSERT_EQ(c.contactCount(), 2);
  EXPECT_EQ(c.rigidbody, &rb);
  Vec2 total;
  for (const ContactPoint2D& p : c.contacts) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-5f);  // from the ground towards the box
    EXPECT_GT(p.normalImpulse, 0.0f);
    // The box starts at 4 m/s and loses little in two steps of friction, so its speed is still
    // above 3 and the difference stays below -3.
    EXPECT_LT(p.relativeVelocity.x, -3.0f);  // the ground's velocity minus the sliding box's
    total = total + impulseOn(p);
  }
  // Over one step the ground carries the box's weight and friction slows it.
  EXPECT_NEAR(total.y, 1.0f * 9.81f * 0.02f, 0.02f);
  // The box slides to the right, so friction has to push it left.
  EXPECT_LT(total.x, 0.0f);
  // The box slides without turning, so the velocity at a contact point equals the one given for
  // the pair.
  EXPECT_NEAR(c.relativeVelocity.x, c.contacts[0].relativeVelocity.x, 1e-5f);

  // The ground is told the same contact from its side: opposite normal and impulse.
  const Collision2D& o = onGround.lastStay;
  ASSERT_EQ(o.contactCount(), 2);
  Vec2 opposite;
  for (const ContactPoint2D& p : o.contacts) {
    EXPECT_NEAR(p.normal.y, -1.0f, 1e-5f);
    EXPECT_GT(p.relativeVelocity.x, 3.0f);
    opposite = opposite + impulseOn(p);
  }
  // The reaction must cancel the action almost exactly, because both records come from the same
  // solved contact.
  EXPECT_NEAR(opposite.x, -total.x, 1e-6f);
  EXPECT_NEAR(opposite.y, -total.y, 1e-6f);
  EXPECT_EQ(onBox.begins, 1);
  EXPECT_EQ(onBox.ends, 0);
}

TEST_F(PhysicsFeaturesTest, AnIgnoredPairStaysIgnoredAcrossReEnablingAndAMoveToAnotherWorld) {
  SceneObject& level = SceneObject::create("Level");
  SceneObject& g = ground(&level.transform());
  SceneObject& ghost = box("Ghost", {-2, 1, 0}, &level.transform());
  SceneObject& solid = box("Solid", {2, 1, 0}, &level.transform());
  auto& ghostCollider = *ghost.getComponent<Collider2D>();
  auto& groundCollider = *g.getComponent<Collider2D>();
  // Set while both colliders are still in the default world; the rest of the test checks what this
  // survives.
  world().ignoreCollision(ghostCollider, groundCollider);
  // Asked with the arguments swapped, because the pair has no order.
  EXPECT_TRUE(world().getIgnoreCollision(groundCollider, ghostCollider));
  // First one side and then the other leaves and returns, the ghost through its collider and the
  // ground through its whole object.
  ghostCollider.setEnabled(false);
  ghostCollider.setEnabled(true);
  g.setActive(false);
  g.setActive(true);

  Scene local = engine().scenes().createScene("PhysicScene", LocalPhysics::Physics2D);
  engine().scenes().moveToScene(level, local);
  auto& localWorld = PhysicsWorld2D::ofScene(local);
  // If both names meant one world, the checks after the move would prove nothing.
  ASSERT_NE(&localWorld, &world());
  EXPECT_TRUE(localWorld.getIgnoreCollision(ghostCollider, groundCollider));
  // In 1.2 s of free fall the ghost drops about 7 m, far below the ground, while the solid box has
  // only 0.5 m to fall.
  simulate(60, &localWorld);
  EXPECT_LT(ghost.transform().position().y, -2.0f);           // fell through
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);  // the control landed

  // Lifted again, the pair collides once the ignore is taken back.
  localWorld.ignoreCollision(ghostCollider, groundCollider, false);
  ghost.getComponent<RigidBody2D>()->setPosition({-2, 1});
  // The fall left the ghost with nearly 12 m/s downwards, and setPosition changes only the place,
  // so the speed is cleared for a gentle landing.
  ghost.getComponent<RigidBody2D>()->setVelocity({0, 0});
  simulate(60, &localWorld);
  EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsFeaturesTest, MaterialsSwappedOnLiveCollidersActAtOnceWithoutEndingTheirContacts) {
  SceneObject& g = ground();
  // The arguments are friction and bounciness. The colliders receive raw pointers and the test
  // keeps ownership, so these have to stay alive while the steps run.
  auto ice = std::make_unique<PhysicsMaterial2D>(0.0f, 0.0f);
  auto rubber = std::make_unique<PhysicsMaterial2D>(1.0f, 0.0f);
  g.getComponent<Collider2D>()->setSharedMaterial(ice.get());
  SceneObject& b = box("Box", {0, 0.5f, 0});
  auto& keeper = b.addComponent<StayKeeper>();
  auto& rb = *b.getComponent<RigidBody2D>();
  auto& collider = *b.getComponent<Collider2D>();
  collider.setSharedMaterial(ice.get());
  simulate(10);
  rb.setVelocity({3, 0});
  // Over 0.4 s, friction of any real size would take a visible part of the 3 m/s.
  simulate(20);
  EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-3f);  // ice on ice: no friction

  // Box2D mixes frictions as sqrt(a * b): both sides rough now, one through the body's material.
  g.getComponent<Collider2D>()->setSharedMaterial(rubber.get());
  // The collider's own material has to be cleared, so that the one set on the body applies
  // instead.
  collider.setSharedMaterial(nullptr);
  rb.sharedMaterial = rubber.get();
  // Runs for 0.6 s, longer than the stop needs, so the box has come to rest by the end.
  simulate(30);
  EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-3f);  // stopped within 0.3 s (a stop takes 3 / 9.81 s ≈ 0.31 s)
  // The box never left the ground, so a second begin or an end would mean that the swap had
  // rebuilt the contact instead of updating it.
  EXPECT_EQ(keeper.begins, 1);
  EXPECT_EQ(keeper.ends, 0);

  // Bounciness through an edited material: a dropped ball comes back up.
  auto bouncy = std::make_unique<PhysicsMaterial2D>(0.4f, 0.0f);
  SceneObject& ball = SceneObject::create("Ball");
  ball.transform().setPosition({10, 3, 0});
  auto& ballBody = ball.addComponent<RigidBody2D>();
  ball.addComponent<CircleCollider2D>().setSharedMaterial(bouncy.get());
  // Brings the ball's collider into the world while the material still has no bounce, so the edit
  // below reaches a live collider.
  world().syncTransforms();
  // Changes the material object in place; no setter on the collider is called to announce it.
  bouncy->bounciness = 0.9f;
  float highestUpward = 0.0f;
  for (int i = 0; i < 60; ++i) {
    simulate(1);
    // Keeps the peak, since the bounce comes at about 0.7 s and the ball has slowed again by the
    // last step.
    highestUpward = std::max(highestUpward, ballBody.velocity().y);
  }
  EXPECT_GT(highestUpward, 4.0f);  // fell ~2.5 m at ~7 m/s, left at ~0.9 of it
}

// One motor run, shared by the hinge and slider suites. Speed and limits are in degrees for the
// hinge and in metres for the slider.
struct MotorCase {
  const char* name;
  float motorSpeed;
  bool useLimits;
  float lower, upper;
  float expected;  // joint angle (deg) or translation after two seconds
};

class HingeMotorTest : public PhysicsFeaturesTest, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(HingeMotorTest, TurnsAtItsSpeedAndStopsAtTheLimits) {
  const MotorCase& m = GetParam();
  // Without gravity the motor is the only load, so angle is simply speed times time.
  world().setGravity({0, 0});
  SceneObject& arm = SceneObject::create("Arm");
  arm.addComponent<RigidBody2D>();
  arm.addComponent<BoxCollider2D>().setSize({2, 0.2f});
  auto& hinge = arm.addComponent<HingeJoint2D>();
  hinge.setUseMotor(true);
  // The torque allowance is large enough that the arm reaches its speed at once.
  hinge.setMotor({m.motorSpeed, 1000.0f});
  hinge.setUseLimits(m.useLimits);
  hinge.setLimits({m.lower, m.upper});
  // Two seconds: 20 degrees/s gives the 40 expected for the free case, while 90 degrees/s would
  // reach 180 and has to be held at 45.
  simulate(100);
  EXPECT_NEAR(hinge.jointAngle(), m.expected, 1.0f);
  // The transform gives angles from 0 to 360, so the expected one is shifted: -40 becomes 320 and
  // -10 becomes 350, while 40 becomes 400 and wraps back to 40.
  EXPECT_NEAR(arm.transform().eulerAngles().z, std::fmod(m.expected + 360.0f, 360.0f), 1.0f);
  EXPECT_NEAR(arm.transform().position().x, 0.0f, 1e-3f);  // turns about its anchor
}
INSTANTIATE_TEST_SUITE_P(
    Cases, HingeMotorTest,
    ::testing::Values(MotorCase{"Free", 20.0f, false, 0, 0, 40.0f}, MotorCase{"Backwards", -20.0f, false, 0, 0, -40.0f},
                      MotorCase{"UpperLimit", 90.0f, true, -10.0f, 45.0f, 45.0f},
                      MotorCase{"LowerLimit", -90.0f, true, -10.0f, 45.0f, -10.0f},
                      // Crossed limits (a flipped hinge) act as their ordered pair.
                      MotorCase{"CrossedLimits", 90.0f, true, 45.0f, -10.0f, 45.0f}),
    [](const auto& info) { return std::string(info.param.name); });

class SliderMotorTest : public PhysicsFeaturesTest, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(SliderMotorTest, MovesTheConnectedBodyAlongItsAxisUpToTheLimits) {
  const MotorCase& m = GetParam();
  world().setGravity({0, 0});
  SceneObject& base = SceneObject::create("Base");
  // Static, so the motor's whole effect shows in the movement of the upper body.
  base.addComponent<RigidBody2D>().setBodyType(RigidbodyType2D::Static);
  SceneObject& top = SceneObject::create("Top");
  top.transform().setPosition({0, 1, 0});
  auto& topBody = top.addComponent<RigidBody2D>();
  top.addComponent<CircleCollider2D>().setRadius(0.2f);
  auto& slider = base.addComponent<SliderJoint2D>();
  slider.setConnectedBody(&topBody);  // axis auto-configured: from the base up to the top
  slider.setUseMotor(true);
  slider.setMotor({m.motorSpeed, 1000.0f});
  slider.setUseLimits(m.useLimits);
  slider.setLimits({m.lower, m.upper});
  simulate(100);
  // The axis from (0, 0) to (0, 1) points straight up, which is 90 degrees from the x axis.
  EXPECT_NEAR(slider.angle(), 90.0f, 1e-3f);
  // Translation counts from the starting placement: 0.25 m/s for two seconds gives 0.5, and 1 m/s
  // would give 2 but is held at 0.75.
  EXPECT_NEAR(slider.jointTranslation(), m.expected, 0.02f);
  EXPECT_NEAR(top.transform().position().y, 1.0f + m.expected, 0.02f);
  EXPECT_NEAR(top.transform().position().x, 0.0f, 1e-3f);

  // A new motor keeps the switch: turned off, the body coasts at the speed it has.
  slider.setUseMotor(false);
  slider.setMotor({-5.0f, 1000.0f});
  EXPECT_FALSE(slider.useMotor());
}
INSTANTIATE_TEST_SUITE_P(Cases, SliderMotorTest,
                         ::testing::Values(MotorCase{"Free", 0.25f, false, 0, 0, 0.5f},
                                           MotorCase{"UpperLimit", 1.0f, true, -0.5f, 0.75f, 0.75f},
                                           MotorCase{"LowerLimit", -1.0f, true, -0.5f, 0.75f, -0.5f},
                                           MotorCase{"CrossedLimits", 1.0f, true, 0.75f, -0.5f, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFeaturesTest, AWheelMotorSpinsItsWheelAndDrivesTheCar) {
  ground();
  SceneObject& car = box("Car", {0, 1.0f, 0});
  // Flattened so that its lower edge, at y = 0.8, just meets the top of the wheel.
  car.getComponent<BoxCollider2D>()->setSize({2.0f, 0.4f});
  SceneObject& wheel = SceneObject::create("Wheel");
  wheel.transform().setPosition({0, 0.4f, 0});
  auto& wheelBody = wheel.addComponent<RigidBody2D>();
  wheel.addComponent<CircleCollider2D>().setRadius(0.4f);
  auto& joint = car.addComponent<WheelJoint2D>();
  joint.setConnectedBody(&wheelBody);
  // Measured from the car's centre: 1.0 - 0.6 = 0.4, the height of the wheel's centre.
  joint.setAnchor({0, -0.6f});
  joint.setMotor({-180.0f, 1000.0f});  // clockwise: rolls to the right
  simulate(10);
  // Motor values alone must not start it. The wheel stands on the ground and stays nearly still
  // until the switch is turned on.
  EXPECT_NEAR(wheelBody.angularVelocity(), 0.0f, 1.0f);  // motor off so far
  joint.setUseMotor(true);
  simulate(100);
  // Half a turn per second; times the radius of 0.4 m this gives the rolling speed that the next
  // check relies on.
  EXPECT_NEAR(joint.jointSpeed(), -180.0f, 2.0f);
  EXPECT_GT(car.transform().position().x, 1.0f);  // at most 1.26 m/s without slip, for two seconds
}

// One load case: the threshold in newton metres and whether the arm's weight must exceed it.
struct TorqueBreakCase {
  float breakTorque;
  bool breaks;
};
class TorqueBreakTest : public PhysicsFeaturesTest, public ::testing::WithParamInterface<TorqueBreakCase> {};

TEST_P(TorqueBreakTest, AHingeHeldByItsLimitBreaksOnlyAboveItsBreakTorque) {
  // A 1 kg arm of 2 m held level by its limits: the limit carries about 9.81 N x 1 m.
  SceneObject& arm = SceneObject::create("Arm");
  // With the anchor 1 m to the left of the centre, the hinge lies at the world origin and the arm
  // stretches out to x = 2.
  arm.transform().setPosition({1, 0, 0});
  arm.addComponent<RigidBody2D>();
  arm.addComponent<BoxCollider2D>().setSize({2, 0.2f});
  auto& keeper = arm.addComponent<StayKeeper>();
  auto& hinge = arm.addComponent<HingeJoint2D>();
  hinge.setAnchor({-1, 0});
  hinge.setUseLimits(true);
  // Equal limits leave no freedom to turn, so the whole torque of the weight passes through the
  // joint: 5 and 9 give way, 11 and infinity hold.
  hinge.setLimits({0, 0});
  hinge.setBreakTorque(GetParam().breakTorque);
  simulate(30);
  EXPECT_EQ(keeper.breaks, GetParam().breaks ? 1 : 0);
  EXPECT_EQ(hinge.isBuilt(), !GetParam().breaks);
  if (!GetParam().breaks) {
    // Only the size is compared, because the sign depends on which side of the joint is asked.
    EXPECT_NEAR(std::fabs(hinge.reactionTorque()), 9.81f, 0.5f);
  }
}
INSTANTIATE_TEST_SUITE_P(Torques, TorqueBreakTest,
                         ::testing::Values(TorqueBreakCase{5.0f, true}, TorqueBreakCase{9.0f, true},
                                           TorqueBreakCase{11.0f, false},
                                           TorqueBreakCase{std::numeric_limits<float>::infinity(), false}));

TEST_F(PhysicsFeaturesTest, QueriesSeeEveryPlacementAndShapeChangeSinceTheLastQuery) {
  SceneObject& wall = SceneObject::create("Wall");
  auto& wallBox = wall.addComponent<BoxCollider2D>();
  SceneObject& holder = SceneObject::create("Holder");
  SceneObject& child = SceneObject::create("Child", &holder.transform());
  child.transform().setLocalPosition({10, 0, 0});
  auto& childCircle = child.addComponent<CircleCollider2D>();
  Collider2D* out[4];
  // Gives the collider at p if there is exactly one, and null for none or for several. A stale
  // copy left at an old place would therefore show up as a non-null answer there.
  auto at = [&](Vec2 p) { return world().overlapPoint(p, {}, out) == 1 ? out[0] : nullptr; };

  EXPECT_EQ(at({0, 0}), &wallBox);
  wall.transform().setPosition({5, 0, 0});  // no step in between
  EXPECT_EQ(at({0, 0}), nullptr);
  EXPECT_EQ(at({5, 0}), &wallBox);
  wallBox.setSize({4, 1});
  // Width 4 around x = 5 reaches to 7, so this point lies inside only if the new size has been
  // applied.
  EXPECT_EQ(at({6.8f, 0}), &wallBox);

  EXPECT_EQ(at({10, 0}), &childCircle);
  holder.transform().setPosition({0, 3, 0});  // a parent's move carries the child
  EXPECT_EQ(at({10, 0}), nullptr);
  // Holder at (0, 3) plus the child's offset of (10, 0).
  EXPECT_EQ(at({10, 3}), &childCircle);

  // A body added above moves the collider onto it; moving the body's object moves it again.
  auto& holderBody = holder.addComponent<RigidBody2D>();
  holderBody.setBodyType(RigidbodyType2D::Kinematic);
  EXPECT_EQ(at({10, 3}), &childCircle);
  // The position is unchanged, but the shape must now hang on the new body rather than on the
  // place it had without one.
  EXPECT_EQ(childCircle.fixtures().front()->GetBody(), holderBody.b2body());
  holder.transform().setPosition({0, -3, 0});
  EXPECT_EQ(at({10, -3}), &childCircle);
  RayHit2D hits[4];
  // The ray falls from y = 10 to -10 and passes the child's earlier places at y = 3 and y = 0, so
  // a single hit also shows that nothing was left behind there.
  EXPECT_EQ(world().raycast({10, 10}, {0, -1}, 20, {}, hits), 1);

  // A body that is not simulated is out of the world for queries too.
  holderBody.setSimulated(false);
  EXPECT_EQ(at({10, -3}), nullptr);
  EXPECT_EQ(world().raycast({10, 10}, {0, -1}, 20, {}, hits), 0);
  holderBody.setSimulated(true);
  EXPECT_EQ(at({10, -3}), &childCircle);
}

// A level using every path above, run in a fresh world; per-step hashes of all body states.
std::vector<std::uint64_t> runFeatureLevel(Engine& engine) {
  // The root that is moved into the new world and destroyed at the end, together with everything
  // below it.
  SceneObject& level = SceneObject::create("Level");
  SceneObject& g = SceneObject::create("Ground", &level.transform());
  g.transform().setPosition({0, -0.5f, 0});
  g.addComponent<BoxCollider2D>().setSize({40, 1});
  std::vector<RigidBody2D*> bodies;
  // Also enters each new body in the list that is hashed, so a body made without this helper would
  // go unchecked.
  auto body = [&](const char* name, Vec3 at) -> SceneObject& {
    SceneObject& o = SceneObject::create(name, &level.transform());
    o.transform().setPosition(at);
    bodies.push_back(&o.addComponent<RigidBody2D>());
    return o;
  };
  SceneObject& car = body("Car", {0, 1, 0});
  car.addComponent<BoxCollider2D>().setSize({2, 0.4f});
  SceneObject& wheel = body("Wheel", {0.7f, 0.4f, 0});
  wheel.addComponent<CircleCollider2D>().setRadius(0.4f);
  auto& wj = car.addComponent<WheelJoint2D>();
  wj.setConnectedBody(wheel.getComponent<RigidBody2D>());
  // From the car at (0, 1) this lands on (0.7, 0.4), the centre of the wheel.
  wj.setAnchor({0.7f, -0.6f});
  wj.setUseMotor(true);
  wj.setMotor({-300.0f, 50.0f});
  SceneObject& arm = body("Arm", {-4, 2, 0});
  arm.addComponent<BoxCollider2D>().setSize({2, 0.2f});
  auto& hinge = arm.addComponent<HingeJoint2D>();
  hinge.setAnchor({-1, 0});
  hinge.setUseMotor(true);
  hinge.setMotor({120.0f, 30.0f});
  hinge.setUseLimits(true);
  // Given crossed on purpose: they act as -20 to 40.
  hinge.setLimits({40.0f, -20.0f});
  // Whether and when the hinge gives way feeds the hash below, so a break in a different step
  // makes the runs differ.
  hinge.setBreakTorque(25.0f);
  SceneObject& top = body("Top", {-8, 1.5f, 0});
  top.addComponent<CircleCollider2D>().setRadius(0.3f);
  SceneObject& bottom = body("Bottom", {-8, 0.5f, 0});
  bottom.addComponent<CapsuleCollider2D>().setSize({0.5f, 1.0f});
  auto& slider = bottom.addComponent<SliderJoint2D>();
  slider.setConnectedBody(top.getComponent<RigidBody2D>());
  slider.setUseMotor(true);
  slider.setMotor({2.0f, 40.0f});
  slider.setUseLimits(true);
  // The slider starts at translation 0, outside this range, so the solver has to drive it in from
  // the first step.
  slider.setLimits({0.8f, 1.4f});
  SceneObject& ghost = body("Ghost", {3, 3, 0});
  ghost.addComponent<BoxCollider2D>();
  // Set before the move, so the ignored pair has to follow its colliders into the local world in
  // each run.
  ghost.getComponent<Collider2D>()->setIgnoreCollision(*g.getComponent<Collider2D>());
  auto rubber = std::make_unique<PhysicsMaterial2D>(1.0f, 0.5f);

  Scene local = engine.scenes().createScene("PhysicScene", LocalPhysics::Physics2D);
  engine.scenes().moveToScene(level, local);
  auto& w = PhysicsWorld2D::ofScene(local);
  std::vector<std::uint64_t> hashes;
  for (int s = 0; s < 150; ++s) {
    // Swaps come at fixed steps, so both runs see them at the same moment. This one goes through
    // the collider and the next through the body.
    if (s == 60) car.getComponent<Collider2D>()->setSharedMaterial(rubber.get());
    if (s == 80) wheel.getComponent<RigidBody2D>()->sharedMaterial = rubber.get();
    w.simulate(0.02f);
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
      // Compared as bits, so a value that differs only in its last digit already changes the hash.
      std::uint32_t bits;
      std::memcpy(&bits, &f, 4);
      h = (h ^ bits) * 1099511628211ull;
    };
    for (RigidBody2D* rb : bodies) {
      mix(rb->position().x);
      mix(rb->position().y);
      mix(rb->rotation());
      mix(rb->velocity().x);
      mix(rb->velocity().y);
      mix(rb->angularVelocity());
    }
    // The joint state is mixed in as a number, since a break may not show in the bodies until a
    // step later.
    mix(hinge.isBuilt() ? 1.0f : 0.0f);
    hashes.push_back(h);
  }
  // The level has to go while rubber still exists, because its collider and body hold raw pointers
  // to it; the material is released when the function returns.
  Lifecycle::destroyObjectNow(level);
  return hashes;
}

TEST_F(PhysicsFeaturesTest, MotorsLimitsBreaksIgnoresAndMaterialSwapsRepeatBitForBit) {
  const std::vector<std::uint64_t> first = runFeatureLevel(engine());
  const std::vector<std::uint64_t> second = runFeatureLevel(engine());
  ASSERT_EQ(first.size(), second.size());
  // The step printed is the first one that differs.
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
  // Guards against a level that lies still, which would repeat perfectly and prove nothing.
  EXPECT_NE(first[10], first.back());
}

}  // namespace
}  // namespace engine
