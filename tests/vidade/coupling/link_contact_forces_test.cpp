// A link turns its queued contacts into forces on its two joints, shared by where they touch,
// capped by the collision's speed and the lighter body, and damped when they would bounce.
#include <gtest/gtest.h>

#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_world.h"
#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

class LinkContactForcesTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel();
    // Anchors, so the joints outlive a broken link.
    anchor({0, 0});
    anchor({2, 0});
    link = build({0.0f, 0.0f}, {2.0f, 0.0f});
    auto& a = engine::SceneObject::create("Light");
    light = &a.addComponent<engine::RigidBody2D>();
    light->setMass(2.0f);
    auto& b = engine::SceneObject::create("Heavy");
    heavy = &b.addComponent<engine::RigidBody2D>();
    heavy->setMass(10.0f);
    step(1);
  }
  // One contact pushing the link down with `impulse` at `x` along it.
  V::FrameExternalCollisionContainer contactAt(float x, float impulse) const {
    V::FrameExternalCollisionContainer c;
    c.contactCount = 1;
    c.contacts[0] = {{x, 0.0f}, {0.0f, -1.0f}, impulse, 0.0f};
    c.rigidbody = light;
    c.otherRigidbody = heavy;
    c.relativeVelocity = {3.0f, 0.0f};
    return c;
  }
  V::VidadeLinkComponent* link = nullptr;
  engine::RigidBody2D* light = nullptr;
  engine::RigidBody2D* heavy = nullptr;
};

TEST_F(LinkContactForcesTest, ForcesAreSharedByPositionAndCappedByTheLighterBody) {
  EXPECT_FLOAT_EQ(V::VidadeConstructionElement::getMaximumImpulseFromCollision(contactAt(1.0f, 1.0f)), 18.0f);
  const float dt = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime();
  struct Case {
    float x, impulse, f0, f1;
  } cases[] = {
      {1.0f, 10.0f, 5.0f, 5.0f},    // the middle: half on each
      {-0.5f, 10.0f, 10.0f, 0.0f},  // beyond joint 0: all on it
      {2.5f, 10.0f, 0.0f, 10.0f},   // beyond joint 1: all on it
      {1.5f, 36.0f, 4.5f, 13.5f},   // capped at 18 before sharing
  };
  V::VidadeJoint* j0 = link->getJoint(0);
  V::VidadeJoint* j1 = link->getJoint(1);
  for (const Case& c : cases) {
    j0->resetImpactForces();
    j1->resetImpactForces();
    link->frameExternalCollisions().clear();
    link->frameExternalCollisions().push_back(contactAt(c.x, c.impulse));
    link->calculateFrameCollisionForces(link->physicsConfig());
    EXPECT_NEAR(-j0->frameImpactForce.y * dt, c.f0, 1e-3f) << c.x;
    EXPECT_NEAR(-j1->frameImpactForce.y * dt, c.f1, 1e-3f) << c.x;
  }
  // A broken link makes no forces and forgets its contacts.
  j0->resetImpactForces();
  link->breakLink({}, {});
  link->frameExternalCollisions().push_back(contactAt(1.0f, 10.0f));
  link->calculateFrameCollisionForces(link->physicsConfig());
  EXPECT_TRUE(link->frameExternalCollisions().empty());
  EXPECT_EQ(j0->frameImpactForce, engine::Vec2::zero());
}

// The kinematic link's own mass is a template value: the cap counts the body that touches it,
// with what is joined to it (a wheel carries its truck). Resting or rolling on the link, the
// touching body meets it at no relative speed, yet may pass on its weight: the speed counts as
// at least one step of gravity.
TEST_F(LinkContactForcesTest, ABodyRestingOnALinkIsCappedByItsWeightAndWhatIsJoinedToIt) {
  auto& w = engine::SceneObject::create("Wheel");
  auto* wheel = &w.addComponent<engine::RigidBody2D>();
  wheel->setMass(2.0f);
  auto& c = engine::SceneObject::create("Chassis");
  auto* chassis = &c.addComponent<engine::RigidBody2D>();
  chassis->setMass(8.0f);
  c.addComponent<engine::HingeJoint2D>().setConnectedBody(wheel);
  step(1);
  ASSERT_EQ(link->rigidBody()->bodyType(), engine::RigidbodyType2D::Kinematic);
  V::FrameExternalCollisionContainer rolling;
  rolling.contactCount = 1;
  rolling.rigidbody = link->rigidBody();
  rolling.otherRigidbody = wheel;
  rolling.relativeVelocity = {0.0f, 0.0f};
  const float dt = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime();
  const float g = engine::PhysicsWorld2D::of(w).gravity().magnitude();
  ASSERT_GT(g * dt, 0.0f);
  EXPECT_NEAR(V::VidadeConstructionElement::getMaximumImpulseFromCollision(rolling), g * dt * 10.0f * 3.0f, 1e-4f);
  // A fast hit is capped by its speed, as before.
  rolling.relativeVelocity = {0.0f, -4.0f};
  EXPECT_NEAR(V::VidadeConstructionElement::getMaximumImpulseFromCollision(rolling), 4.0f * 10.0f * 3.0f, 1e-3f);
  // A truck's weight on its wheel reaches the joints whole: 10 * g for a step.
  V::VidadeJoint* j0 = link->getJoint(0);
  V::VidadeJoint* j1 = link->getJoint(1);
  j0->resetImpactForces();
  j1->resetImpactForces();
  rolling.relativeVelocity = {0.0f, 0.0f};
  rolling.contacts[0] = {{1.0f, 0.0f}, {0.0f, -1.0f}, 10.0f * g * dt, 0.0f};
  link->frameExternalCollisions().clear();
  link->frameExternalCollisions().push_back(rolling);
  link->calculateFrameCollisionForces(link->physicsConfig());
  EXPECT_NEAR(-(j0->frameImpactForce.y + j1->frameImpactForce.y), 10.0f * g, 1e-2f);
}

TEST_F(LinkContactForcesTest, AForceThatWouldBounceTheJointAwayIsDamped) {
  V::VidadeJoint* j0 = link->getJoint(0);
  V::VidadePhysicsSolverConfig config;
  config.gravity = {0.0f, 0.0f};
  config.linkCollisionBouncinessReduction = 0.5f;
  // The joint moves up, away from a body at rest.
  j0->rigidBody()->setVelocity({0.0f, 1.0f});
  const float m = j0->rigidbodyMass();
  engine::Vec2 up{0.0f, 2.0f * m};  // acceleration 2 along the relative velocity
  V::VidadeLinkComponent::makeSureCollisionDoesNotAccelerateJoint(up, *j0, engine::Vec2::zero(), config);
  EXPECT_NEAR(up.y, 2.0f * m * std::exp(-1.0f), 1e-4f);
  engine::Vec2 down{0.0f, -2.0f * m};
  V::VidadeLinkComponent::makeSureCollisionDoesNotAccelerateJoint(down, *j0, engine::Vec2::zero(), config);
  EXPECT_FLOAT_EQ(down.y, -2.0f * m);
  // Moving off the body slower than a step of gravity gives, the joint only jiggles under a
  // resting body: its force stays whole.
  const float resting = V::VidadeConstructionElement::restingContactSpeed(j0->sceneObject());
  ASSERT_GT(resting, 0.0f);
  j0->rigidBody()->setVelocity({0.0f, 0.9f * resting});
  engine::Vec2 slow{0.0f, 2.0f * m};
  V::VidadeLinkComponent::makeSureCollisionDoesNotAccelerateJoint(slow, *j0, engine::Vec2::zero(), config);
  EXPECT_FLOAT_EQ(slow.y, 2.0f * m);
  j0->rigidBody()->setVelocity({0.0f, 1.1f * resting});
  V::VidadeLinkComponent::makeSureCollisionDoesNotAccelerateJoint(slow, *j0, engine::Vec2::zero(), config);
  EXPECT_LT(slow.y, 2.0f * m);
}

}  // namespace
}  // namespace vidadetest
