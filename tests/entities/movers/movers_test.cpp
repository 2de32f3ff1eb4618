// The plain walker stops backward movers dead and pushes only below the top speed; the humanoid
// walker's slope limit; the expanding capsule's bounds; the frame-time body components.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.h"
#include "entities/movers/expanding_capsule_collider.h"
#include "entities/movers/physics_object_mover_linear.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "entities/movers/rotator.h"
#include "tests/entities/support/level_props_test.h"

namespace enttest {
namespace {

using Morn::Entities::ExpandingCapsuleCollider;
using Morn::Entities::IDestroyablePart;
using Morn::Entities::IPhysicsMovedEntity;
using Morn::Entities::PhysicsObjectMover_Linear;
using Morn::Entities::PhysicsObjectMover_LinearHumanoid;

// Stands in for anything the linear mover can push. Each answer the mover asks for comes from a
// public field, so a test can swap the body or flip the moving flag between two calls without
// respawning the entity.
class MovedEntity : public ProbeEntity, public IPhysicsMovedEntity {
  ENGINE_TYPE(MovedEntity, "Tests.MovedEntity", ProbeEntity)

 public:
  bool moving() const override { return isMoving; }
  engine::RigidBody2D* movedBody() const override { return body; }
  float movementForce() const override { return force; }
  float maxRelativeMovementSpeed() const override { return maxSpeed; }
  bool isMoving = true;
  engine::RigidBody2D* body = nullptr;
  float force = 10.0f;
  float maxSpeed = 2.0f;
};

class MoversTest : public LevelPropsTest {
 protected:
  void SetUp() override {
    LevelPropsTest::SetUp();
    app().types().add<MovedEntity>();
  }
};

TEST_F(MoversTest, ABackwardMoverIsStoppedDeadAndPushedOnlyBelowItsTopSpeed) {
  makeEntityLevel();
  auto& mover = service<PhysicsObjectMover_Linear>("Walker");
  EXPECT_EQ(mover.order(), 80);
  auto& e = spawn<MovedEntity>("Cart");
  engine::RigidBody2D& b = body("CartBody", {0.0f, 0.0f}, engine::RigidbodyType2D::Dynamic);
  b.setGravityScale(0.0f);
  b.sceneObject().addComponent<engine::CircleCollider2D>();
  e.body = &b;
  // The entity is already counted here although no controller has been set. Being listed and being
  // controlled are separate, and the controller is checked again in each moveLinear call.
  EXPECT_EQ(mover.movedObjectsCount(), 1);
  run();
  world().setGravity({0.0f, 0.0f});
  // Driven by hand here: each push is checked against the step that follows it.
  mover.setEnabled(false);
  b.setVelocity({-1.0f, 0.5f});
  mover.moveLinear();
  EXPECT_EQ(b.velocity().x, -1.0f) << "not its controller: untouched";
  e.setEntityController(&mover);

  // Going backwards at 1 (below 2): stopped, then pushed forward in the same step.
  b.setVelocity({-1.0f, 0.5f});
  // Stopping and pushing work differently. The stop overwrites the velocity at once and clears
  // both axes, so the 0.5 upward is lost too, while the push is a force that shows only after the
  // next physics step.
  mover.moveLinear();
  EXPECT_EQ(b.velocity().x, 0.0f);
  EXPECT_EQ(b.velocity().y, 0.0f);
  steps(1);
  EXPECT_GT(b.velocity().x, 0.0f) << "the force of this step moved it forward";

  // At its top speed it is left as it is; going backwards fast it is stopped but not pushed.
  b.setVelocity({2.0f, 0.0f});
  // The limit is exclusive: a speed of exactly 2 gets no push. The physics step has to run before
  // the check, because a wrongly added force would not be visible in the velocity until then.
  mover.moveLinear();
  steps(1);
  EXPECT_NEAR(b.velocity().x, 2.0f, 1e-5f);
  b.setVelocity({-3.0f, 0.0f});
  // The speed compared with the limit is the one from before the stop. Here 3 is above 2, so no
  // force is added; measured after the stop it would be 0, and the body would move forward in the
  // step.
  mover.moveLinear();
  steps(1);
  EXPECT_NEAR(b.velocity().x, 0.0f, 1e-5f);
  // The mover is still the controller here, so only the moving flag keeps the backward velocity
  // from being cleared.
  e.isMoving = false;
  b.setVelocity({-1.0f, 0.0f});
  mover.moveLinear();
  EXPECT_EQ(b.velocity().x, -1.0f) << "not moving: untouched";
}

TEST(HumanoidWalkerSlopeTest, TheWalkingDirectionFollowsTheGroundUpToAcosPointNine) {
  const float limit = std::acos(0.9f) * 57.29578f;  // 25.84 degrees
  struct Case {
    float groundDegrees, expectedDegrees;
  };
  // Angles inside the limit pass through unchanged, and steeper ones are cut to it with their sign
  // kept. At 40 degrees the direction is about (0.77, 0.64); its x is below 0.9, so it becomes
  // about (0.9, 0.44), which is 25.84 degrees.
  const Case cases[] = {{0.0f, 0.0f}, {10.0f, 10.0f}, {40.0f, limit}, {-40.0f, -limit}, {-20.0f, -20.0f}, {89.0f, limit}};
  for (const Case& c : cases) {
    const float a = c.groundDegrees / 57.29578f;
    const engine::Vec2 d = PhysicsObjectMover_LinearHumanoid::limitSlope({std::cos(a), std::sin(a)});
    EXPECT_NEAR(std::atan2(d.y, d.x) * 57.29578f, c.expectedDegrees, 1e-3f) << c.groundDegrees;
    // The limited direction must stay a unit vector. Cutting only one component would change its
    // length as well as its angle.
    EXPECT_NEAR(d.magnitude(), 1.0f, 1e-5f);
  }
}

// A part whose destroyed state the test sets by hand, used to trigger the shrinking of the
// capsule.
struct Part : IDestroyablePart {
  bool destroyed = false;
  bool isPartDestroyed() const override { return destroyed; }
};

TEST_F(MoversTest, AnExpandingCapsuleIsNeverShorterThanWideNorTallerThanItsShrunkLimit) {
  engine::SceneObject& o = engine::SceneObject::create("Torso");
  // The object stays inactive until the references are wired and initialize has run. The capsule
  // needs its size before that, since its height of 1.0 becomes the first height that later limits
  // are derived from.
  o.setActive(false);
  auto& b1 = o.addComponent<engine::RigidBody2D>();
  engine::SceneObject& top = engine::SceneObject::create("Head", &o.transform());
  auto& b2 = top.addComponent<engine::RigidBody2D>();
  auto& capsule = o.addComponent<engine::CapsuleCollider2D>();
  capsule.setSize({0.4f, 1.0f});
  capsule.setOffset({0.0f, 0.3f});
  auto& slider = top.addComponent<engine::SliderJoint2D>();
  slider.setLimits({0.0f, 0.8f});
  auto& x = o.addComponent<ExpandingCapsuleCollider>();
  x.capsuleCollider = &capsule;
  x.rigidbody1 = &b1;
  x.rigidbody2 = &b2;
  x.shrinkLimits = &slider;
  Part part;
  x.shrinkWhenDestroyed = &part;
  x.initialize();
  o.setActive(true);
  EXPECT_FLOAT_EQ(x.initialHeight(), 1.0f);

  top.transform().setLocalPosition({0.0f, 0.0f, 0.0f});
  // The head is moved through its transform, so the bodies have to be synced before
  // consistentUpdate measures how far apart they are.
  engine::PhysicsWorld2D::of(top).syncTransforms();
  x.consistentUpdate();
  // Half the width plus the distance gives 0.2 + 0 = 0.2, which is raised to the width of 0.4. The
  // offset becomes (0.4 - 0.4) / 2 = 0, replacing the 0.3 set at the start.
  EXPECT_FLOAT_EQ(capsule.size().y, 0.4f) << "bodies together: as tall as wide";
  EXPECT_FLOAT_EQ(capsule.offset().y, 0.0f);
  top.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
  engine::PhysicsWorld2D::of(top).syncTransforms();
  x.consistentUpdate();
  EXPECT_FLOAT_EQ(capsule.size().y, 0.7f) << "0.5 w + distance";
  EXPECT_FLOAT_EQ(capsule.offset().y, 0.15f) << "(h - w) / 2: one end stays at the origin";
  top.transform().setLocalPosition({0.0f, 3.0f, 0.0f});
  engine::PhysicsWorld2D::of(top).syncTransforms();
  x.consistentUpdate();
  // The formula gives 0.2 + 3.0 = 3.2 here, and the first height of 1.0 caps it.
  EXPECT_FLOAT_EQ(capsule.size().y, 1.0f);

  part.destroyed = true;
  // The bodies stay 3.0 apart, so the lower height below comes from the destroyed part alone.
  x.consistentUpdate();
  EXPECT_FLOAT_EQ(capsule.size().y, 0.7f) << "70 % of the first height after the part is gone";
  EXPECT_NEAR(slider.limits().max, 0.5f, 1e-6f) << "the joint limit shrinks with it";
  // The expansion is the distance left for the bodies: the shrunk height of 0.7 less half the
  // width, 0.2. The result of 0.5 is also the new upper limit of the joint.
  EXPECT_NEAR(x.currentMaxExpansion(), 0.7f - 0.2f, 1e-6f);
}

TEST_F(MoversTest, FrameTimeComponentsSpinAndFollow) {
  engine::SceneObject& wheel = engine::SceneObject::create("Wheel");
  auto& r = wheel.addComponent<Morn::Entities::Rotator>();
  r.rotationSpeed = 90.0f;
  // The elapsed time is passed in, so no frame has to run. 90 degrees per second for 0.5 seconds
  // is 45 degrees; turning clockwise makes that -45, which reads back as 315.
  r.spin(0.5f);
  EXPECT_NEAR(wheel.transform().eulerAngles().z, 315.0f, 1e-3f) << "turns clockwise about the view axis";
  engine::SceneObject& target = engine::SceneObject::create("Target");
  target.transform().setPosition({3.0f, -2.0f, 1.0f});
  auto& f = wheel.addComponent<Morn::Entities::MoveObjectTo>();
  f.referenceObject = &target;
  f.follow();
  EXPECT_EQ(wheel.transform().position().x, 3.0f);
  EXPECT_EQ(wheel.transform().position().y, -2.0f);
}

}  // namespace
}  // namespace enttest
