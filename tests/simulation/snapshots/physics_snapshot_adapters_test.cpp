/*
 * Records physics bodies, joints and colliders through adapter components, disturbs the live
 * objects and checks that a restore puts the recorded state back. An adapter sits on the same
 * object as its target and reads and writes that target's members when the snapshot system records
 * or restores. The adapter tests use the one snapshot id 0, so recording, disturbing and restoring
 * must come in that order. Automatic stepping is off, so bodies move only in steps that a test
 * asks for. A closing test covers the check that reports moving bodies without an adapter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "simulation/snapshots/component_snapshot_system.h"
#include "simulation/snapshots/component_snapshots.h"
#include "simulation/snapshots/physics/collider2d_snapshot.h"
#include "simulation/snapshots/physics/joint2d_snapshot.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"
#include "tests/simulation/support/simulation_test.h"

namespace Vt::Snapshots {
namespace {

using engine::Vec2;
using engine::Vec3;

class PhysicsSnapshotAdaptersTest : public simtest::SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    engine::physics2d::settings().autoStep = false;
  }
  // No scene swap happens in these tests, so the created objects live in the default world.
  engine::PhysicsWorld2D& world() { return engine::PhysicsWorld2D::defaultWorld(); }
  // Each step is 0.02 s, so 30 steps simulate 0.6 s.
  void simulate(int steps) {
    for (int i = 0; i < steps; ++i) world().simulate(0.02f);
  }
  static void record() { ComponentSnapshotSystem::createSnapshot(0); }
  // Restores the id that `record` writes. The second argument asks for a warning if that id was
  // never recorded.
  static void restore() { ComponentSnapshotSystem::restoreSnapshot(0, true); }
  // Builds a body with a collider but without an adapter, so each test adds just the adapter it is
  // about.
  engine::SceneObject& bodyObject(const char* name, Vec3 at) {
    auto& o = engine::SceneObject::create(name);
    o.transform().setPosition(at);
    o.addComponent<engine::RigidBody2D>();
    o.addComponent<engine::BoxCollider2D>();
    return o;
  }
};

TEST_F(PhysicsSnapshotAdaptersTest, ABodyGetsBackItsRecordedStateAndKeepsItsTiltAboutXAndY) {
  auto& o = bodyObject("box", {1.0f, 2.0f, 3.0f});
  // A 2D body knows only the rotation about z, here 30 degrees. The tilts of 10 and 20 degrees
  // exist in the transform alone, and writing the body's rotation back must not flatten them.
  o.transform().setEulerAngles({10.0f, 20.0f, 30.0f});
  o.addComponent<Rigidbody2DSnapshot>();
  auto* body = o.getComponent<engine::RigidBody2D>();
  body->setVelocity({1.5f, -0.5f});
  body->setAngularVelocity(45.0f);
  o.transform().setLocalScale({2.0f, 1.0f, 1.0f});
  // Passes the transform changes on to the physics body before its position and rotation are read
  // as reference values.
  world().syncTransforms();
  const Vec2 position = body->position();
  const float rotation = body->rotation();
  record();

  simulate(30);
  body->setSimulated(false);
  o.transform().setLocalScale({1.0f, 1.0f, 1.0f});
  // Makes sure the simulation really moved the body; otherwise the position checks would pass
  // without any restore.
  ASSERT_NE(body->position(), position);
  restore();

  EXPECT_TRUE(body->simulated());
  EXPECT_NEAR(body->velocity().x, 1.5f, 1e-5f);
  EXPECT_NEAR(body->velocity().y, -0.5f, 1e-5f);
  EXPECT_NEAR(body->angularVelocity(), 45.0f, 1e-3f);
  EXPECT_EQ(o.transform().localScale(), Vec3(2.0f, 1.0f, 1.0f));
  EXPECT_NEAR(body->position().x, position.x, 1e-5f);
  EXPECT_NEAR(body->position().y, position.y, 1e-5f);
  EXPECT_NEAR(body->rotation(), rotation, 1e-3f);
  // The body's position has no depth, so z has to survive in the transform.
  EXPECT_NEAR(o.transform().position().z, 3.0f, 1e-5f);
  const Vec3 euler = o.transform().eulerAngles();
  EXPECT_NEAR(euler.x, 10.0f, 1e-2f);
  EXPECT_NEAR(euler.y, 20.0f, 1e-2f);
}

TEST_F(PhysicsSnapshotAdaptersTest, AFrozenRotationComesBack) {
  auto& o = bodyObject("frozen", {0, 0, 0});
  o.addComponent<Rigidbody2DSnapshot>();
  auto* body = o.getComponent<engine::RigidBody2D>();
  body->setFreezeRotation(true);
  record();
  body->setFreezeRotation(false);
  restore();
  EXPECT_TRUE(body->freezeRotation());
}

// A run leaves bodies asleep; the next run must start with the sleep they had when recorded,
// awake or asleep, though the restored velocity and position would wake them.
TEST_F(PhysicsSnapshotAdaptersTest, TheRecordedSleepComesBackAfterTheVelocityAndPosition) {
  auto& awakeObject = bodyObject("awake", {0, 5, 0});
  awakeObject.addComponent<Rigidbody2DSnapshot>();
  auto& sleepingObject = bodyObject("sleeping", {3, 5, 0});
  sleepingObject.addComponent<Rigidbody2DSnapshot>();
  auto* awake = awakeObject.getComponent<engine::RigidBody2D>();
  auto* sleeping = sleepingObject.getComponent<engine::RigidBody2D>();
  sleeping->sleep();
  awake->setVelocity({0.0f, -1.0f});
  ASSERT_TRUE(awake->isAwake());
  ASSERT_TRUE(sleeping->isSleeping());
  record();

  // Before the restore both bodies are in the opposite of their recorded sleep state, so neither
  // check can pass by leaving things alone.
  awake->sleep();
  sleeping->wakeUp();
  sleeping->setVelocity({2.0f, 0.0f});
  simulate(5);
  restore();

  EXPECT_TRUE(awake->isAwake());
  EXPECT_NEAR(awake->velocity().y, -1.0f, 1e-5f);
  EXPECT_TRUE(sleeping->isSleeping()) << "the restored position and velocity must not leave it awake";
  EXPECT_NEAR(sleeping->position().x, 3.0f, 1e-5f);
}

// A body switched off while asleep and on again (a ragdoll's parts between two runs) starts
// awake like a new body; moving the body to another world keeps its sleep.
TEST_F(PhysicsSnapshotAdaptersTest, ABodySwitchedOnAgainStartsAwakeAndAMoveKeepsItsSleep) {
  auto& o = bodyObject("part", {0, 5, 0});
  auto* body = o.getComponent<engine::RigidBody2D>();
  body->sleep();
  o.setActive(false);
  o.setActive(true);
  EXPECT_TRUE(body->isAwake());

  body->sleep();
  engine::PhysicsWorld2D other;
  engine::PhysicsWorld2D::moveSubtree(o, world(), other);
  ASSERT_EQ(body->world(), &other);
  EXPECT_TRUE(body->isSleeping());
  // Brings the body back to the default world while `other` still exists, because that world is
  // local to the test and ends with it.
  engine::PhysicsWorld2D::moveSubtree(o, other, world());
  EXPECT_TRUE(body->isSleeping());
}

TEST_F(PhysicsSnapshotAdaptersTest, HingeMotorSettingsComeBackWithoutSwitchingTheMotorOn) {
  auto& anchor = bodyObject("anchor", {0, 0, 0});
  auto& o = bodyObject("arm", {1, 0, 0});
  auto& hinge = o.addComponent<engine::HingeJoint2D>();
  hinge.setConnectedBody(anchor.getComponent<engine::RigidBody2D>());
  o.addComponent<HingeJoint2DSnapshot>();
  // Recorded as off together with real motor values. Writing the motor values back must not turn
  // the motor on as a side effect.
  hinge.setUseMotor(false);
  hinge.setMotor({30.0f, 500.0f});
  hinge.setUseLimits(true);
  hinge.setLimits({-15.0f, 25.0f});
  hinge.setBreakForce(100.0f);
  hinge.setEnableCollision(true);
  record();
  // Every recorded setting now differs from its recorded value, so each check below depends on the
  // restore.
  hinge.setMotor({-5.0f, 1.0f});
  hinge.setUseMotor(true);
  hinge.setUseLimits(false);
  hinge.setLimits({0.0f, 1.0f});
  hinge.setBreakForce(1.0f);
  hinge.setEnableCollision(false);
  restore();
  EXPECT_FALSE(hinge.useMotor());
  EXPECT_EQ(hinge.motor(), (engine::JointMotor2D{30.0f, 500.0f}));
  EXPECT_TRUE(hinge.useLimits());
  EXPECT_EQ(hinge.limits(), (engine::JointAngleLimits2D{-15.0f, 25.0f}));
  EXPECT_FLOAT_EQ(hinge.breakForce(), 100.0f);
  EXPECT_TRUE(hinge.enableCollision());
}

TEST_F(PhysicsSnapshotAdaptersTest, SliderLimitsStayOnWithTheRecordedTranslations) {
  auto& o = bodyObject("slider", {0, 0, 0});
  auto& slider = o.addComponent<engine::SliderJoint2D>();
  o.addComponent<SliderJoint2DSnapshot>();
  // The angle of 30 is set with automatic configuration off, and the restore has to return both
  // the flag and the angle.
  slider.setAutoConfigureAngle(false);
  slider.setAngle(30.0f);
  slider.setUseLimits(true);
  slider.setLimits({-1.0f, 2.0f});
  slider.setAnchor({0.25f, 0.5f});
  record();
  // Limits are switched off and zeroed, so the restore has to bring back the switch and the range
  // from -1 to 2 together.
  slider.setUseLimits(false);
  slider.setLimits({0.0f, 0.0f});
  slider.setAngle(0.0f);
  slider.setAnchor({0.0f, 0.0f});
  restore();
  EXPECT_TRUE(slider.useLimits());
  EXPECT_EQ(slider.limits(), (engine::JointTranslationLimits2D{-1.0f, 2.0f}));
  EXPECT_FLOAT_EQ(slider.angle(), 30.0f);
  EXPECT_FALSE(slider.autoConfigureAngle());
  EXPECT_EQ(slider.anchor(), Vec2(0.25f, 0.5f));
}

TEST_F(PhysicsSnapshotAdaptersTest, AJointAssignedInTheEditorIsTheOneRecorded) {
  auto& o = bodyObject("two joints", {0, 0, 0});
  auto& first = o.addComponent<engine::HingeJoint2D>();
  auto& second = o.addComponent<engine::HingeJoint2D>();
  auto& assigned = o.addComponent<HingeJoint2DSnapshot>();
  // Two hinges sit on one object. This adapter is told which one to use, while the other adapter
  // is left without a joint and has to find one.
  assigned.joint = &second;
  auto& automatic = o.addComponent<HingeJoint2DSnapshot>();
  first.setBreakTorque(11.0f);
  second.setBreakTorque(22.0f);
  record();
  EXPECT_EQ(assigned.joint.get(), &second);
  // Checked after recording, when the adapter without an assignment has settled on the first hinge
  // of the object.
  EXPECT_EQ(automatic.joint.get(), &first);
  first.setBreakTorque(1.0f);
  second.setBreakTorque(2.0f);
  restore();
  EXPECT_FLOAT_EQ(first.breakTorque(), 11.0f);
  // Had both adapters used the first hinge, this torque would still be 2.
  EXPECT_FLOAT_EQ(second.breakTorque(), 22.0f);
}

TEST_F(PhysicsSnapshotAdaptersTest, ColliderTriggerFlagAndTheVeryMaterialComeBack) {
  auto& o = bodyObject("c", {0, 0, 0});
  auto* collider = o.getComponent<engine::BoxCollider2D>();
  o.addComponent<ACollider2DSnapshot>();
  // The test owns both materials and gives the collider plain pointers, so they have to live until
  // the last check.
  auto material = std::make_unique<engine::PhysicsMaterial2D>(0.2f, 0.1f);
  auto other = std::make_unique<engine::PhysicsMaterial2D>(0.9f, 0.0f);
  collider->setSharedMaterial(material.get());
  collider->setIsTrigger(true);
  collider->setOffset({0.5f, 0.0f});
  record();
  collider->setIsTrigger(false);
  collider->setSharedMaterial(other.get());
  collider->setOffset({0.0f, 0.0f});
  // Recorded with its initial value, so the restore has to switch it back to false.
  collider->usedByEffector = true;
  restore();
  EXPECT_TRUE(collider->isTrigger());
  EXPECT_EQ(collider->sharedMaterial(), material.get());
  EXPECT_EQ(collider->offset(), Vec2(0.5f, 0.0f));
  EXPECT_FALSE(collider->usedByEffector);
}

TEST_F(PhysicsSnapshotAdaptersTest, CapsuleDirectionIsStoredAsFourBytesAndComesBack) {
  auto& o = engine::SceneObject::create("capsule");
  auto& capsule = o.addComponent<engine::CapsuleCollider2D>();
  auto& adapter = o.addComponent<CapsuleCollider2DSnapshot>();
  capsule.setDirection(engine::CapsuleDirection2D::Horizontal);
  capsule.setSize({2.0f, 0.5f});
  record();
  capsule.setDirection(engine::CapsuleDirection2D::Vertical);
  capsule.setSize({1.0f, 1.0f});
  restore();
  EXPECT_EQ(capsule.direction(), engine::CapsuleDirection2D::Horizontal);
  EXPECT_EQ(capsule.size(), Vec2(2.0f, 0.5f));

  // From here on the local variable hides the fixture's `record` function.
  auto* record = ComponentSnapshots::find(adapter);
  ASSERT_NE(record, nullptr);
  const engine::MemberInfo* direction = adapter.type().findMember("direction");
  ASSERT_NE(direction, nullptr);
  const auto& bytes = record->propertiesData.at(direction).at(0).serializer->byteArray();
  // Horizontal has the value 1, stored as a 32-bit number with the lowest byte first: 1, 0, 0, 0.
  // Storing the enum in another width would change this array.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(PhysicsSnapshotAdaptersTest, AnAdapterOfTheWrongKindIsLoggedAndDoesNotBlockOthers) {
  auto& o = bodyObject("mismatch", {0, 0, 0});
  auto& slider = o.addComponent<engine::SliderJoint2D>();
  auto& body = *o.getComponent<engine::RigidBody2D>();
  o.addComponent<Rigidbody2DSnapshot>();
  // Its own hinge comes second: the first joint of the object is the slider.
  o.addComponent<HingeJoint2DSnapshot>();
  // A member that every joint has. The hinge adapter can read it from the slider even though the
  // hinge members are out of reach.
  slider.setBreakForce(5.0f);
  auto& ghost = engine::SceneObject::create("ghost");
  ghost.addComponent<ACollider2DSnapshot>();  // no collider at all
  body.setVelocity({0.0f, 3.0f});
  record();
  // Four hinge members and five collider members have nothing to read.
  EXPECT_EQ(log().count("[ComponentSnapshots] Could not record", engine::LogType::Error), 9);
  body.setVelocity({0.0f, 0.0f});
  slider.setBreakForce(1.0f);
  restore();
  EXPECT_FLOAT_EQ(body.velocity().y, 3.0f);
  // The object has no slider adapter, so this value can only have come back through the hinge
  // adapter.
  EXPECT_FLOAT_EQ(slider.breakForce(), 5.0f) << "the members common to every joint still apply";
}

}  // namespace
}  // namespace Vt::Snapshots

#include "simulation/snapshots/deserialized_rigidbodies_snapshot_component_checker.h"

namespace Vt::Snapshots {
namespace {

// Puts three bodies under the level root: one with an adapter, one without and one static without.
// Only the second counts, which gives exactly one error.
TEST_F(PhysicsSnapshotAdaptersTest, MovingBodiesWithoutAnAdapterAreReportedOnceEach) {
  auto& root = engine::SceneObject::create("DeserializationRoot");
  auto& covered = bodyObject("covered", {0, 0, 0});
  covered.addComponent<Rigidbody2DSnapshot>();
  covered.transform().setParent(&root.transform());
  auto& bare = bodyObject("bare", {0, 0, 0});
  bare.transform().setParent(&root.transform());
  // An inactive body has to be found as well, since it may be switched on later.
  bare.setActive(false);
  auto& still = bodyObject("static", {0, 0, 0});
  still.getComponent<engine::RigidBody2D>()->setBodyType(engine::RigidbodyType2D::Static);
  still.transform().setParent(&root.transform());
  // The log is read without stepping a frame, so the check has to run as soon as the component is
  // added.
  engine::SceneObject::create("checker").addComponent<DeserializedRigidbodiesSnapshotComponentChecker>();
  EXPECT_EQ(log().count("Non static rigidbody found without Rigidbody2DSnapshot component on it!", engine::LogType::Error), 1);
}

}  // namespace
}  // namespace Vt::Snapshots
