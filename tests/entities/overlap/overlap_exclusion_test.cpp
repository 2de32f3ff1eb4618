// Extreme points of rotated capsules and circles, and the depth scope that hides a humanoid's
// own colliders from its queries.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/overlap/exclude_from_overlap.h"
#include "entities/overlap/physics_helper.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

class OverlapExclusionTest : public EntitiesTest {
 protected:
  // Creates a new object with a body at the given place and rotation. Kinematic is the default so
  // that gravity cannot move a body whose end points are compared with fixed numbers.
  engine::RigidBody2D& body(engine::Vec2 at, float rotation, engine::RigidbodyType2D type = engine::RigidbodyType2D::Kinematic) {
    engine::SceneObject& o = engine::SceneObject::create("Body");
    auto& b = o.addComponent<engine::RigidBody2D>();
    b.setBodyType(type);
    b.setPosition(at);
    b.setRotation(rotation);
    return b;
  }
  static void expectNear(engine::Vec2 got, engine::Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
  }
};

TEST_F(OverlapExclusionTest, CapsuleAndCircleEndsFollowTheBodysUpAxis) {
  struct Case {
    float rotation;
    engine::Vec2 max, min;
  };
  // The offset turns with the body. Upright, the centre is (3, 1.2) and half the length is 0.9, so
  // the ends lie at y 2.1 and 0.3. At 90 degrees the body's up axis points to negative x, the
  // centre is (2.8, 1) and the ends lie at x 1.9 and 3.7. Maximum therefore means furthest along
  // the body's up axis, not highest in the world.
  const Case capsuleCases[] = {{0.0f, {3.0f, 2.1f}, {3.0f, 0.3f}}, {90.0f, {1.9f, 1.0f}, {3.7f, 1.0f}}};
  for (const Case& c : capsuleCases) {
    auto& b = body({3.0f, 1.0f}, c.rotation);
    auto& capsule = b.sceneObject().addComponent<engine::CapsuleCollider2D>();
    capsule.setSize({0.4f, 1.8f});
    capsule.setOffset({0.0f, 0.2f});
    // The comparison helper reports the same lines for both cases, so the trace adds the rotation
    // that failed.
    SCOPED_TRACE(c.rotation);
    expectNear(PhysicsHelper::getExtremumPoint(capsule, Extremum::Maximum), c.max);
    expectNear(PhysicsHelper::getExtremumPoint(capsule, Extremum::Minimum), c.min);
  }
  // A lying capsule uses its longer side.
  auto& lying = body({0.0f, 0.0f}, 0.0f).sceneObject().addComponent<engine::CapsuleCollider2D>();
  lying.setSize({2.0f, 0.5f});
  // Half the longer side, 2.0 / 2 = 1.0, is still measured along the up axis, although the height
  // is only 0.5.
  expectNear(PhysicsHelper::getExtremumPoint(lying, Extremum::Maximum), {0.0f, 1.0f});

  auto& circle = body({-1.0f, 2.0f}, 180.0f).sceneObject().addComponent<engine::CircleCollider2D>();
  circle.setRadius(0.5f);
  circle.setOffset({1.0f, 0.0f});
  // Turned by 180 degrees, the offset (1, 0) becomes (-1, 0) and puts the centre at (-2, 2). Up
  // now points down, so the maximum is the lower point, at 2 - 0.5 = 1.5.
  expectNear(PhysicsHelper::getExtremumPoint(circle, Extremum::Maximum), {-2.0f, 1.5f});
  expectNear(PhysicsHelper::getExtremumPoint(circle, Extremum::Minimum), {-2.0f, 2.5f});
}

TEST_F(OverlapExclusionTest, HiddenCollidersAreMissedByHumanoidQueriesUntilTheScopeEnds) {
  auto& ground = body({0.0f, 0.0f}, 0.0f, engine::RigidbodyType2D::Static);
  auto& box = ground.sceneObject().addComponent<engine::BoxCollider2D>();
  box.setSize({4.0f, 1.0f});
  step();
  engine::PhysicsWorld2D& world = engine::PhysicsWorld2D::of(ground.sceneObject());
  engine::ContactFilter2D filter;
  filter.useTriggers = false;
  // Hiding works only for queries that filter by this depth range. The scope moves a collider's z
  // outside it, and a query without the range would still hit the collider.
  filter.setDepth(PhysicsHelper::minimumOverlapDepth, PhysicsHelper::maximumOverlapDepth);
  // Repeats one downward ray from y 2, which meets the top of the box at y 0.5 while the box is
  // visible.
  auto hits = [&] { return world.raycast({0.0f, 2.0f}, {0.0f, -1.0f}, 5.0f, filter, PhysicsHelper::raycastHitResults()); };
  ASSERT_EQ(hits(), 1);

  std::vector<engine::Collider2D*> own{&box};
  {
    ExcludeFromOverlap scope(own);
    EXPECT_EQ(box.transform().localPosition().z, PhysicsHelper::noOverlapDepth);
    EXPECT_EQ(hits(), 0);
    // Disposing early restores the depth at once, before the block ends.
    scope.dispose();
    EXPECT_TRUE(scope.isDisposed());
    EXPECT_EQ(hits(), 1);
    // Moved elsewhere meanwhile: a second disposal changes nothing.
    PhysicsHelper::setColliderDepth(box, 2.0f);
    scope.dispose();
    EXPECT_EQ(box.transform().localPosition().z, 2.0f);
  }
  // The second disposal left the box at depth 2, so it is put back by hand before the next check.
  PhysicsHelper::setColliderDepth(box, 0.0f);

  // A query that throws inside the scope still gets its colliders back.
  try {
    ExcludeFromOverlap scope(own);
    // Leaving the block by an exception still runs the scope's destructor, which restores the
    // depth without a call to dispose.
    throw std::runtime_error("query failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(box.transform().localPosition().z, PhysicsHelper::overlapDepth);
  EXPECT_EQ(hits(), 1);
}

TEST_F(OverlapExclusionTest, SliderMotorKeepsItsSwitch) {
  auto& b = body({0.0f, 0.0f}, 0.0f, engine::RigidbodyType2D::Dynamic);
  auto& joint = b.sceneObject().addComponent<engine::SliderJoint2D>();
  // Both switch positions are tried, because a helper that always turned the motor on, or always
  // off, would pass with just one of them.
  for (bool on : {false, true}) {
    joint.setUseMotor(on);
    PhysicsHelper::setSliderJointMotor(joint, 3.0f, 50.0f);
    EXPECT_EQ(joint.useMotor(), on);
    EXPECT_EQ(joint.motor().motorSpeed, 3.0f);
    EXPECT_EQ(joint.motor().maxMotorTorque, 50.0f);
  }
}

}  // namespace
}  // namespace enttest
