/*
 * Checks the 2D physics layer over Box2D by building small scenes, stepping a world by hand and
 * comparing what bodies, colliders, joints, queries and callbacks report. The fixture turns
 * automatic stepping off so that a test decides when time passes; the local-world test turns it
 * back on to show which world the engine steps. Contact tests attach a recorder whose callbacks
 * append to a string list held by the fixture, and read that list once the steps are done.
 * Repeatability is checked by building one level twice, hashing the body states after each step
 * and comparing the two sequences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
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
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

// Writes every contact, trigger and break callback into a shared list.
class ContactRecorder : public HostBehaviour {
  ENGINE_TYPE(ContactRecorder, "Tests.ContactRecorder", HostBehaviour)
 public:
  // Not owned. While it is null the text log is skipped, but begins and breaks are still recorded,
  // so a test that only counts breaks can leave it unset.
  std::vector<std::string>* events = nullptr;
  std::vector<Collision2D> begins;
  int breaks = 0;

 protected:
  void onCollisionBegin(const Collision2D& c) override {
    // Kept by value so that a test can inspect the contact points and impulses after simulate has
    // returned.
    begins.push_back(c);
    log("begin " + c.otherCollider->sceneObject().name());
  }
  void onCollisionStay(const Collision2D& c) override { log("stay " + c.otherCollider->sceneObject().name()); }
  void onCollisionEnd(const Collision2D& c) override { log("end " + c.otherCollider->sceneObject().name()); }
  void onTriggerBegin(Collider2D& o) override { log("tbegin " + o.sceneObject().name()); }
  void onTriggerStay(Collider2D& o) override { log("tstay " + o.sceneObject().name()); }
  void onTriggerEnd(Collider2D& o) override { log("tend " + o.sceneObject().name()); }
  void onJointBreak(Joint2D&) override { ++breaks; }

 private:
  // Puts the receiver's name first, so two recorders can share one list: a ball touching the
  // ground gives "Ball: begin Ground" on its side and "Ground: begin Ball" on the other.
  void log(std::string s) {
    if (events) events->push_back(sceneObject().name() + ": " + s);
  }
};

// Shared scene setup for the tests below: an empty scene, manual stepping, and helpers for the
// usual ground and ball.
class Physics2DTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    // Has to come first, because the settings changed below belong to the layer it installs.
    EngineTest::SetUp();  // the drivers install the physics layer
    startEmpty();
    physics2d::settings().autoStep = false;  // tests step the world themselves
  }
  PhysicsWorld2D& world() { return PhysicsWorld2D::defaultWorld(); }
  // Recorded callbacks; outlives the scene, whose teardown ends the pairs still touching.
  std::vector<std::string> events;
  // Advances the default world by steps of 0.02 s, so 50 steps make one simulated second. A world
  // made for a local scene is not touched and has to be stepped through its own simulate.
  void simulate(int steps) {
    for (int i = 0; i < steps; ++i) world().simulate(0.02f);
  }
  // Has a collider but no RigidBody2D, so it stays put and contacts report a null rigidbody for
  // it. With the default size and place its top face lies at y = 0.5.
  SceneObject& ground(Vec3 at = {0, 0, 0}, Vec2 size = {10, 1}) {
    SceneObject& g = SceneObject::create("Ground");
    g.transform().setPosition(at);
    g.addComponent<BoxCollider2D>().setSize(size);
    return g;
  }
  // Mass is left at its default. A ball of the default radius rests on the default ground with its
  // centre at y = 1.0, which is the start height of the tests that need contact at once.
  SceneObject& ball(std::string name, Vec3 at, float radius = 0.5f) {
    SceneObject& b = SceneObject::create(std::move(name));
    b.transform().setPosition(at);
    b.addComponent<RigidBody2D>();
    b.addComponent<CircleCollider2D>().setRadius(radius);
    return b;
  }
};

TEST_F(Physics2DTest, FallingBallIsPulledDownAndTransformFollows) {
  SceneObject& b = ball("Ball", {0, 5, 2});
  // Ten steps are 0.2 s: at 9.81 m/s² the ball gains about 1.96 m/s downwards and drops roughly
  // 0.2 m, far more than rounding could explain.
  simulate(10);
  Vec3 p = b.transform().position();
  EXPECT_LT(p.y, 5.0f);
  EXPECT_FLOAT_EQ(p.z, 2.0f);  // z is the object's, never the body's
  EXPECT_LT(b.getComponent<RigidBody2D>()->velocity().y, 0.0f);
}

// Non-finite values once reached Box2D's assertions (an abort) or put a body at NaN, where its
// bounds overlap every area: each is refused with one log line per body, and the body goes on.
TEST_F(Physics2DTest, NonFiniteValuesAreRefusedAndTheBodyStaysFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void(RigidBody2D&, Transform&)> apply;
  };
  // One entry for each way a value can reach the body. The last one goes through the Transform
  // rather than the body, so it checks the path that copies placements into the physics.
  const Case cases[] = {
      {"velocity", [&](RigidBody2D& b, Transform&) { b.setVelocity({nan, 1}); }},
      {"angular velocity", [&](RigidBody2D& b, Transform&) { b.setAngularVelocity(inf); }},
      {"position", [&](RigidBody2D& b, Transform&) { b.setPosition({0, -inf}); }},
      {"rotation", [&](RigidBody2D& b, Transform&) { b.setRotation(nan); }},
      {"move target", [&](RigidBody2D& b, Transform&) { b.movePosition({nan, nan}); }},
      {"move rotation", [&](RigidBody2D& b, Transform&) { b.moveRotation(-inf); }},
      {"impulse", [&](RigidBody2D& b, Transform&) { b.addForce({inf, 0}, ForceMode2D::Impulse); }},
      {"force at a point", [&](RigidBody2D& b, Transform&) { b.addForceAtPosition({0, 1}, {nan, 0}); }},
      {"torque", [&](RigidBody2D& b, Transform&) { b.addTorque(nan, ForceMode2D::Impulse); }},
      {"placement", [&](RigidBody2D&, Transform& t) { t.setPosition({nan, 3, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case so that the count below covers this ball alone.
    log().clear();
    SceneObject& b = ball(std::string("Ball ") + c.what, {0, 3, 0});
    auto& body = *b.getComponent<RigidBody2D>();
    // Gives the body a finite, moving state before the bad value arrives, so the checks can tell a
    // refusal from a body that never ran.
    simulate(1);
    // Applied twice on purpose: a count of one log line then shows that a repeat on the same body
    // stays quiet.
    c.apply(body, b.transform());
    c.apply(body, b.transform());
    // More steps give a value that slipped through the chance to spread into position, velocity
    // and the transform before they are read.
    simulate(3);
    const Vec2 p = body.position(), v = body.velocity();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << " " << p.y;
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(body.angularVelocity()));
    EXPECT_TRUE(std::isfinite(b.transform().position().x) && std::isfinite(b.transform().position().y));
    EXPECT_EQ(log().count("RigidBody2D: a non-finite"), 1) << log().dump();
    // Removed before the next case, which places its ball at the same spot and would otherwise
    // collide with this one.
    destroyImmediate(b);
  }
  // A body made at a non-finite placement starts at the origin instead.
  log().clear();
  SceneObject& lost = ball("Lost", {inf, nan, 0});
  simulate(1);
  EXPECT_TRUE(std::isfinite(lost.getComponent<RigidBody2D>()->position().x));
  EXPECT_EQ(log().count("RigidBody2D: a non-finite placement on Lost was refused."), 1) << log().dump();
}

// A body's connected mass counts the dynamic bodies joined to it, directly or through others,
// once each, and stops at bodies the physics does not move.
TEST_F(Physics2DTest, ConnectedMassCountsEveryDynamicBodyJoinedOnce) {
  // Builds a body with an explicit mass at the origin. The circles overlap there, which does not
  // matter, because only the joints decide what counts as connected.
  auto body = [](const char* name, float mass, RigidbodyType2D type = RigidbodyType2D::Dynamic) -> RigidBody2D& {
    SceneObject& o = SceneObject::create(name);
    auto& rb = o.addComponent<RigidBody2D>();
    rb.setBodyType(type);
    rb.setMass(mass);
    o.addComponent<CircleCollider2D>().setRadius(0.2f);
    return rb;
  };
  RigidBody2D& chassis = body("Chassis", 8.0f);
  RigidBody2D& rear = body("Rear", 2.0f);
  RigidBody2D& front = body("Front", 2.0f);
  RigidBody2D& post = body("Post", 5.0f, RigidbodyType2D::Kinematic);
  RigidBody2D& loose = body("Loose", 3.0f);
  chassis.sceneObject().addComponent<HingeJoint2D>().setConnectedBody(&rear);
  chassis.sceneObject().addComponent<HingeJoint2D>().setConnectedBody(&front);
  front.sceneObject().addComponent<HingeJoint2D>().setConnectedBody(&rear);  // a loop
  // Joins the group to a kinematic body. The walk has to stop there, and the 5 kg of the post must
  // not be added.
  rear.sceneObject().addComponent<HingeJoint2D>().setConnectedBody(&post);
  simulate(1);
  // 8 + 2 + 2 = 12 from either starting point. The joints form a triangle of rear, front and
  // chassis, so a walk that did not remember visited bodies would count one of them again or never
  // finish.
  EXPECT_FLOAT_EQ(rear.connectedMass(), 12.0f);
  EXPECT_FLOAT_EQ(chassis.connectedMass(), 12.0f);
  EXPECT_FLOAT_EQ(loose.connectedMass(), 3.0f);
  // The post is not dynamic itself, so even its own mass is left out.
  EXPECT_FLOAT_EQ(post.connectedMass(), 0.0f);
}

// The ball's lowest point starts at y = 0.7, a gap of 0.2 m above the ground. The fall takes about
// 0.2 s, or ten steps, so thirty steps include the landing.
TEST_F(Physics2DTest, BallLandingOnGroundReportsNormalTowardsReceiverAndPositiveImpulse) {
  SceneObject& g = ground();
  auto& gr = g.addComponent<ContactRecorder>();
  SceneObject& b = ball("Ball", {0, 1.2f, 0});
  auto& br = b.addComponent<ContactRecorder>();
  br.events = gr.events = &events;
  simulate(30);
  // Guards front() below, which is undefined on an empty vector. The contact count is asserted
  // next for the same reason.
  ASSERT_FALSE(br.begins.empty());
  const Collision2D& onBall = br.begins.front();
  ASSERT_GT(onBall.contactCount(), 0);
  // The ground pushes the ball up: normal from the ground towards the ball.
  EXPECT_GT(onBall.contacts[0].normal.y, 0.99f);
  EXPECT_GT(onBall.contacts[0].normalImpulse, 0.0f);
  // Ground at rest minus the falling ball: the relative velocity points up.
  EXPECT_GT(onBall.relativeVelocity.y, 0.0f);
  // The unprefixed members describe the receiver itself and the other-members its partner. The
  // ground has no body, hence the null further down.
  EXPECT_EQ(onBall.collider, b.getComponent<CircleCollider2D>());
  EXPECT_EQ(onBall.rigidbody, b.getComponent<RigidBody2D>());
  EXPECT_EQ(onBall.otherRigidbody, nullptr);

  ASSERT_FALSE(gr.begins.empty());
  const Collision2D& onGround = gr.begins.front();
  EXPECT_LT(onGround.contacts[0].normal.y, -0.99f);
  // Both sides carry the same positive magnitude. The direction lies in the normal alone, which is
  // flipped for the ground.
  EXPECT_FLOAT_EQ(onGround.contacts[0].normalImpulse, onBall.contacts[0].normalImpulse);
  EXPECT_LT(onGround.relativeVelocity.y, 0.0f);
}

TEST_F(Physics2DTest, CollisionBeginStayEndInOrder) {
  ground();
  // Starts exactly touching: centre 1.0 minus radius 0.5 is the ground's top face, so the contact
  // begins without a fall.
  SceneObject& b = ball("Ball", {0, 1.0f, 0});
  b.addComponent<ContactRecorder>().events = &events;
  simulate(5);
  // Teleports the ball clear of the ground. The end is reported by the steps that follow, which is
  // why two more are run.
  b.getComponent<RigidBody2D>()->setPosition({0, 10});
  simulate(2);
  // Demands at least one stay between begin and end; with fewer events the loop below would have
  // nothing to check and pass.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), "Ball: begin Ground");
  EXPECT_EQ(events.back(), "Ball: end Ground");
  for (std::size_t i = 1; i + 1 < events.size(); ++i) EXPECT_EQ(events[i], "Ball: stay Ground");
  EXPECT_EQ(std::count(events.begin(), events.end(), "Ball: begin Ground"), 1);
}

// The zone spans y from -0.5 to 0.5. A ball of radius 0.25 dropped from 1.6 enters after falling
// 0.85 m, at about 0.42 s, and leaves after 2.35 m, at about 0.69 s, so 60 steps (1.2 s) cover the
// whole passage.
TEST_F(Physics2DTest, TriggerReportsBeginStayEndAndNoImpulse) {
  SceneObject& t = SceneObject::create("Zone");
  t.transform().setPosition({0, 0, 0});
  auto& box = t.addComponent<BoxCollider2D>();
  box.setSize({4, 1});
  box.setIsTrigger(true);
  SceneObject& b = ball("Ball", {0, 1.6f, 0}, 0.25f);
  b.addComponent<ContactRecorder>().events = &events;
  simulate(60);  // falls through the zone
  ASSERT_FALSE(events.empty());
  // A collision callback would also land in this list, so finding the trigger events at both ends
  // shows that the pair is reported as a trigger.
  EXPECT_EQ(events.front(), "Ball: tbegin Zone");
  EXPECT_EQ(events.back(), "Ball: tend Zone");
  EXPECT_GT(std::count(events.begin(), events.end(), "Ball: tstay Zone"), 0);
  EXPECT_LT(b.transform().position().y, -1.0f);  // a trigger does not stop it
}

// One load case: the threshold in newtons and whether the hanging weight must exceed it.
struct BreakCase {
  float breakForce;
  bool breaks;
};
class JointBreakTest : public Physics2DTest, public ::testing::WithParamInterface<BreakCase> {};

// The hinge has no connected body, so it holds the weight to a fixed point in the world. The
// anchor is straight above the centre, so the weight hangs without swinging and the load stays
// close to mass times gravity: thresholds 5 and 9 give way, 11 and infinity hold.
TEST_P(JointBreakTest, HingeBreaksOnlyAboveItsBreakForce) {
  // A 1 kg body hanging from a hinge carries about 9.81 N.
  SceneObject& b = SceneObject::create("Weight");
  b.transform().setPosition({0, 0, 0});
  b.addComponent<RigidBody2D>();
  b.addComponent<BoxCollider2D>();
  auto& rec = b.addComponent<ContactRecorder>();
  auto& hinge = b.addComponent<HingeJoint2D>();
  hinge.setAnchor({0, 0.5f});
  hinge.setBreakForce(GetParam().breakForce);
  simulate(20);
  // A count of exactly one also shows that a broken joint is not reported again during the
  // remaining steps.
  EXPECT_EQ(rec.breaks, GetParam().breaks ? 1 : 0);
  // Breaking disables the component and removes its solver joint, but the component itself stays
  // and can still be read here.
  EXPECT_EQ(hinge.enabled(), !GetParam().breaks);
  EXPECT_EQ(hinge.isBuilt(), !GetParam().breaks);
  if (!GetParam().breaks) {
    EXPECT_NEAR(b.transform().position().y, 0.0f, 0.05f);
  }
}
INSTANTIATE_TEST_SUITE_P(Forces, JointBreakTest,
                         ::testing::Values(BreakCase{5.0f, true}, BreakCase{9.0f, true}, BreakCase{11.0f, false},
                                           BreakCase{INFINITY, false}));

// The arm is 2 m long and pinned at its left end, so gravity turns it clockwise towards negative
// angles. Without a working limit it would swing well past -30 degrees.
TEST_F(Physics2DTest, HingeLimitsAboveEachOtherAreSwappedWithOneWarning) {
  SceneObject& b = SceneObject::create("Arm");
  b.addComponent<RigidBody2D>();
  b.addComponent<BoxCollider2D>().setSize({2, 0.2f});
  auto& hinge = b.addComponent<HingeJoint2D>();
  hinge.setAnchor({-1, 0});
  hinge.setUseLimits(true);
  hinge.setLimits({30.0f, -30.0f});
  // The same crossed pair a second time, to show that the warning is not repeated.
  hinge.setLimits({30.0f, -30.0f});
  // Two seconds, enough for the arm to fall against the limit and come to rest.
  simulate(100);
  // Swapped: [-30, 30] holds the arm against gravity's pull past -30 degrees.
  EXPECT_NEAR(hinge.jointAngle(), -30.0f, 3.0f);
  EXPECT_EQ(hinge.limits().min, 30.0f);  // the stored value stays as written
  EXPECT_TRUE(hinge.useLimits());
  EXPECT_EQ(log().count("lower limit above upper limit", LogType::Warning), 1);
}

TEST_F(Physics2DTest, MotorAndLimitSettersKeepTheEnabledFlags) {
  SceneObject& b = SceneObject::create("Slider");
  b.addComponent<RigidBody2D>();
  auto& s = b.addComponent<SliderJoint2D>();
  // The flag is set before the values, so a value setter that switched the motor on as a side
  // effect would be caught below.
  s.setUseMotor(false);
  s.setMotor({2.0f, 50.0f});
  s.setUseLimits(true);
  s.setLimits({-1.0f, 1.0f});
  EXPECT_FALSE(s.useMotor());
  EXPECT_TRUE(s.useLimits());
  EXPECT_EQ(s.motor().motorSpeed, 2.0f);
}

TEST_F(Physics2DTest, RayFromInsideAColliderHitsItAtFractionZero) {
  // A square from -1 to 1 on both axes, with the ray starting at its centre.
  ground({0, 0, 0}, {2, 2});
  RayHit2D hit = world().raycastFirst({0, 0}, {1, 0}, 5.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.fraction, 0.0f);
  EXPECT_EQ(hit.point.x, 0.0f);
  // There is no surface at the start point, so the normal is the reversed ray direction: (1, 0)
  // gives (-1, 0).
  EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);

  // With the switch off, the collider that contains the origin is skipped altogether; its far side
  // is not reported either.
  world().raysReportStartInside = false;
  EXPECT_FALSE(world().raycastFirst({0, 0}, {1, 0}, 5.0f));
}

// Boxes of width 1 at x = 3 and x = 6 have their near faces at 2.5 and 5.5, which are the
// distances expected. The buffer has room for four hits, so a surplus one would show in the count.
TEST_F(Physics2DTest, RayHitsAreSortedByDistanceAndRespectTheNormalFilter) {
  ground({3, 0, 0}, {1, 1});
  ground({6, 0, 0}, {1, 1});
  RayHit2D hits[4];
  int n = world().raycast({0, 0}, {1, 0}, 10.0f, ContactFilter2D::noFilter(), hits);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);
  EXPECT_FLOAT_EQ(hits[0].normal.x, -1.0f);
  // Only normals pointing up are accepted: the faces hit point left.
  n = world().raycast({0, 0}, {1, 0}, 10.0f, ContactFilter2D().setNormalAngle(45, 135), hits);
  EXPECT_EQ(n, 0);
}

// The box at z = -1 is the nearer one along the ray, so a filter that was ignored would return it
// first and fail the check.
TEST_F(Physics2DTest, DepthFilterHidesCollidersOutsideTheRange) {
  ground({3, 0, -1.0f}, {1, 1});
  ground({6, 0, 0.0f}, {1, 1});
  ContactFilter2D f = ContactFilter2D().setDepth(-0.5f, std::numeric_limits<float>::infinity());
  RayHit2D hit = world().raycastFirst({0, 0}, {1, 0}, 10.0f, f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.transform->position().z, 0.0f);
  f.useOutsideDepth = true;  // now only the hidden one
  hit = world().raycastFirst({0, 0}, {1, 0}, 10.0f, f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.transform->position().z, -1.0f);
}

TEST_F(Physics2DTest, OverlapsFindCollidersByShapeAndSkipTriggersOnRequest) {
  SceneObject& a = ground({0, 0, 0}, {1, 1});
  SceneObject& t = ground({2, 0, 0}, {1, 1});
  t.getComponent<BoxCollider2D>()->setIsTrigger(true);
  Collider2D* out[4];
  // The circle reaches from x = 0.4 to 1.6. The boxes end at 0.5 and start at 1.5, so it overlaps
  // each by 0.1.
  EXPECT_EQ(world().overlapCircle({1, 0}, 0.6f, {}, out), 2);
  ContactFilter2D noTriggers;
  noTriggers.useTriggers = false;
  ASSERT_EQ(world().overlapCircle({1, 0}, 0.6f, noTriggers, out), 1);
  EXPECT_EQ(out[0], a.getComponent<Collider2D>());
  EXPECT_EQ(world().overlapPoint({2.2f, 0.2f}, {}, out), 1);
  // This area covers y from 2.5 to 3.5, above both boxes, whose tops are at 0.5.
  EXPECT_EQ(world().overlapBox({1, 3}, {5, 1}, 0, {}, out), 0);
  // A collider does not find itself, and the other box is 1 m away.
  EXPECT_EQ(world().overlapCollider(*a.getComponent<Collider2D>(), {}, out), 0);
}

TEST_F(Physics2DTest, CapsuleReportsOneColliderForItsParts) {
  SceneObject& c = SceneObject::create("Capsule");
  c.transform().setLocalScale({2, 1, 1});  // stretched in x: horizontal world size 2 x 1
  auto& cap = c.addComponent<CapsuleCollider2D>();
  cap.setSize({1, 1});
  cap.setDirection(CapsuleDirection2D::Horizontal);
  // Needed because no step runs here: the fixtures and bounds read below are brought up to date by
  // this call.
  world().syncTransforms();
  EXPECT_EQ(cap.fixtures().size(), 3u);
  EXPECT_NEAR(cap.boundsMin().x, -1.0f, 1e-4f);
  EXPECT_NEAR(cap.boundsMax().x, 1.0f, 1e-4f);
  RayHit2D hits[4];
  // The ray runs along the whole length of the capsule and can meet more than one of its three
  // fixtures, yet these count as a single hit on the collider.
  EXPECT_EQ(world().raycast({-3, 0}, {1, 0}, 6.0f, {}, hits), 1);
}

TEST_F(Physics2DTest, ConcavePolygonIsCutIntoConvexPiecesCoveringTheSameArea) {
  // An L shape listed counter-clockwise: a 2 x 1 bar plus a 1 x 1 square on top, so its area is 3.
  std::vector<Vec2> l{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  auto pieces = PolygonCollider2D::decompose(l);
  ASSERT_GE(pieces.size(), 2u);
  float area = 0.0f;
  for (auto& p : pieces) {
    // Eight is Box2D's usual limit on the vertices of one polygon.
    ASSERT_LE(p.size(), 8u);
    float a = 0.0f;
    // Shoelace sum, twice the signed area; the modulo joins the last vertex to the first. A
    // positive sum means counter-clockwise order, which Box2D expects.
    for (std::size_t i = 0; i < p.size(); ++i) a += cross(p[i], p[(i + 1) % p.size()]);
    EXPECT_GT(a, 0.0f);
    area += a * 0.5f;
  }
  EXPECT_NEAR(area, 3.0f, 1e-5f);
  // Two points enclose nothing, and a non-finite vertex spoils the outline: both give no pieces.
  EXPECT_TRUE(PolygonCollider2D::decompose({{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(PolygonCollider2D::decompose({{0, 0}, {NAN, 1}, {1, 0}}).empty());
}

TEST_F(Physics2DTest, ChildColliderAttachesToTheBodyAbove) {
  SceneObject& body = SceneObject::create("Body");
  body.transform().setPosition({0, 5, 0});
  auto& rb = body.addComponent<RigidBody2D>();
  SceneObject& child = SceneObject::create("Child", &body.transform());
  child.transform().setLocalPosition({1, 0, 0});
  auto& col = child.addComponent<CircleCollider2D>();
  world().syncTransforms();
  EXPECT_EQ(col.attachedRigidbody(), &rb);
  ASSERT_EQ(col.fixtures().size(), 1u);
  // The child has no body of its own, so its shape sits on the parent's Box2D body and moves with
  // it.
  EXPECT_EQ(col.fixtures()[0]->GetBody(), rb.b2body());
  simulate(5);
  // The circle is the body's only shape, so the centre of mass lies at the circle. Gravity then
  // causes no turning and x stays at 1.
  EXPECT_NEAR(child.transform().position().x, 1.0f, 1e-4f);
  EXPECT_LT(child.transform().position().y, 5.0f);
}

TEST_F(Physics2DTest, LocalWorldIsSteppedOnlyByHandAndMovedObjectsKeepVelocity) {
  // Overrides the fixture, so that the engine frames below really step a world and the local one
  // has a chance to be stepped by mistake.
  physics2d::settings().autoStep = true;
  Scene local = engine().scenes().createScene("PhysicScene", LocalPhysics::Physics2D);
  auto* localWorld = dynamic_cast<PhysicsWorld2D*>(local.physics());
  ASSERT_NE(localWorld, nullptr);
  SceneObject& b = ball("Ball", {0, 10, 0});
  auto& rb = *b.getComponent<RigidBody2D>();
  // Set before the move, so the checks after it show whether the velocity survives the change of
  // world.
  rb.setVelocity({3, 0});
  rb.setGravityScale(0);
  engine().scenes().moveToScene(b, local);
  EXPECT_EQ(rb.world(), localWorld);
  EXPECT_FLOAT_EQ(rb.velocity().x, 3.0f);
  step(10);  // the engine steps only the default world
  EXPECT_FLOAT_EQ(b.transform().position().x, 0.0f);
  // One long step: 3 m/s for 0.5 s is 1.5 m, below the 2 m that Box2D allows a body to travel in a
  // step by default.
  localWorld->simulate(0.5f);
  EXPECT_NEAR(b.transform().position().x, 1.5f, 1e-4f);
  EXPECT_EQ(localWorld->stepCount(), 1);
}

// Builds a small level, moves it into a fresh local world and returns a per-step hash of every
// body's position, angle and velocities (bit patterns).
std::vector<std::uint64_t> runScene(Engine& engine) {
  // A single root for everything, so that one move carries the level into the new world and one
  // destroy removes it.
  SceneObject& level = SceneObject::create("Level");
  SceneObject& g = SceneObject::create("Ground", &level.transform());
  g.addComponent<BoxCollider2D>().setSize({20, 1});
  std::vector<RigidBody2D*> bodies;
  for (int i = 0; i < 12; ++i) {
    SceneObject& o = SceneObject::create("Body" + std::to_string(i), &level.transform());
    o.transform().setPosition({-3.0f + 0.55f * static_cast<float>(i), 1.0f + 0.9f * static_cast<float>(i), 0});
    o.transform().setEulerAngles({0, 0, 13.0f * static_cast<float>(i)});
    auto& rb = o.addComponent<RigidBody2D>();
    // Odd bodies are boxes and even ones circles, so the pile produces several kinds of contact.
    if (i % 2) o.addComponent<BoxCollider2D>().setSize({0.8f, 0.4f});
    else o.addComponent<CircleCollider2D>().setRadius(0.3f);
    // Joins bodies 3, 6 and 9 to the one made just before. The new body is pushed after this line,
    // so back() is still its predecessor, and i > 0 keeps back() away from an empty vector.
    if (i > 0 && i % 3 == 0) o.addComponent<HingeJoint2D>().setConnectedBody(bodies.back());
    bodies.push_back(&rb);
  }
  Scene local = engine.scenes().createScene("PhysicScene", LocalPhysics::Physics2D);
  engine.scenes().moveToScene(level, local);
  auto& w = PhysicsWorld2D::ofScene(local);
  std::vector<std::uint64_t> hashes;
  for (int s = 0; s < 200; ++s) {
    w.simulate(0.02f);
    // Restarted for each step, so a mismatch points at the step where the runs part rather than at
    // the end.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
      // Hashing the raw bits makes a difference in the last digit count, and memcpy reads them
      // without breaking the aliasing rules.
      std::uint32_t bits;
      std::memcpy(&bits, &f, 4);
      h = (h ^ bits) * 1099511628211ull;
    };
    // The order of this list feeds the hash, so it has to be the order of creation in both runs.
    for (RigidBody2D* rb : bodies) {
      mix(rb->position().x);
      mix(rb->position().y);
      mix(rb->rotation());
      mix(rb->velocity().x);
      mix(rb->velocity().y);
      mix(rb->angularVelocity());
    }
    hashes.push_back(h);
  }
  // Ends the pointers in bodies, so it comes after the last read, and leaves no level behind for
  // the next run.
  Lifecycle::destroyObjectNow(level);
  return hashes;
}

TEST_F(Physics2DTest, SameSceneTwiceGivesBitIdenticalBodyStates) {
  std::vector<std::uint64_t> first = runScene(engine());
  std::vector<std::uint64_t> second = runScene(engine());
  ASSERT_EQ(first.size(), second.size());
  // Stops at the first step that differs, since later ones would differ as a consequence.
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
  EXPECT_NE(first.front(), first.back());  // the scene really moved
}

// Destroys whatever it collides with, from inside the callback.
class Destroyer : public HostBehaviour {
  ENGINE_TYPE(Destroyer, "Tests.Destroyer", HostBehaviour)
 public:
  int calls = 0;

 protected:
  void onCollisionBegin(const Collision2D& c) override {
    ++calls;
    // Destroys at once rather than at the end of the frame, so the object vanishes while the world
    // is still reporting contacts.
    Lifecycle::destroyObjectNow(c.otherCollider->sceneObject());
  }
};

TEST_F(Physics2DTest, DestroyingAColliderInsideItsCallbackIsSafe) {
  SceneObject& g = ground();
  auto& d = g.addComponent<Destroyer>();
  // Starts in contact with the ground. The returned reference is dropped because the ball does not
  // live through the steps.
  ball("Ball", {0, 1.0f, 0});
  simulate(5);
  // One call in five steps: the destroyed ball must not be reported as a new contact later.
  EXPECT_EQ(d.calls, 1);
  EXPECT_EQ(SceneObject::find("Ball"), nullptr);
}

TEST_F(Physics2DTest, SetInertiaKeepsMassAndCentreAndOutlivesMassRecomputation) {
  SceneObject& b = SceneObject::create("Bar");
  b.transform().setPosition({0, 5, 0});
  RigidBody2D& rb = b.addComponent<RigidBody2D>();
  rb.setGravityScale(0.0f);
  rb.setMass(2.0f);
  // Off the origin, so an inertia about the origin would differ from the one about the centre.
  BoxCollider2D& box = b.addComponent<BoxCollider2D>();
  box.setSize({2.0f, 0.5f});
  box.setOffset({1.0f, 0.0f});
  // The box alone sets the centre, 1 m to the right of the object, at (1, 5).
  const Vec2 centre = rb.worldCenterOfMass();

  // Box2D stores inertia about the body origin. With 2 kg at 1 m from it that would be 0.13 + 2 =
  // 2.13, so mixing up the two reference points shows clearly.
  rb.setInertia(0.13f);
  EXPECT_NEAR(rb.inertia(), 0.13f, 1e-6f);
  EXPECT_NEAR(rb.mass(), 2.0f, 1e-6f);
  EXPECT_NEAR(rb.worldCenterOfMass().x, centre.x, 1e-6f);
  EXPECT_NEAR(rb.worldCenterOfMass().y, centre.y, 1e-6f);

  // An angular impulse about the centre turns the body at impulse / inertia.
  rb.addTorque(0.13f * 0.5f, ForceMode2D::Impulse);
  // 0.065 / 0.13 = 0.5 rad/s, and the body reports degrees per second, about 28.65.
  EXPECT_NEAR(rb.angularVelocity(), 0.5f * 57.29578f, 1e-3f);

  // Mass recomputed from a new collider and a new mass: the inertia stays.
  b.addComponent<CircleCollider2D>().setRadius(0.5f);
  rb.setMass(3.0f);
  EXPECT_NEAR(rb.inertia(), 0.13f, 1e-6f);
  EXPECT_NEAR(rb.mass(), 3.0f, 1e-6f);

  // Values the solver cannot take are refused and the last one stays.
  for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) rb.setInertia(bad);
  // Zero, a negative value, NaN and infinity were all tried above; none may replace the value set
  // before.
  EXPECT_NEAR(rb.inertia(), 0.13f, 1e-6f);
  EXPECT_LOGGED(log(), "inertia must be positive");

  rb.resetInertia();
  // Back to an inertia worked out from mass and shapes, which has to differ from the one set by
  // hand.
  EXPECT_GT(std::fabs(rb.inertia() - 0.13f), 1e-3f);
}

}  // namespace
}  // namespace engine
