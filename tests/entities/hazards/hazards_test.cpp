// Cannonballs start every run at their launch velocity; the safety border freezes the bodies that
// enter it and lets them go again when the run restarts.
#include <gtest/gtest.h>

#include "entities/hazards/cannonball.h"
#include "entities/hazards/safety_border_rigidbody_disabled.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"
#include "tests/entities/support/level_props_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Hazards;

class HazardsTest : public LevelPropsTest {};

TEST_F(HazardsTest, ACannonballStartsEveryRunAtItsLaunchVelocity) {
  makeEntityLevel();
  engine::RigidBody2D& ball = body("Cannonball", {0.0f, 5.0f}, engine::RigidbodyType2D::Dynamic);
  // Without gravity the speed after a step is exactly the launch speed, so it can be compared
  // directly.
  ball.setGravityScale(0.0f);
  ball.sceneObject().addComponent<engine::CircleCollider2D>().setRadius(0.2f);
  ball.sceneObject().addComponent<Vt::Snapshots::Rigidbody2DSnapshot>();
  auto& c = ball.sceneObject().addComponent<Cannonball>();
  c.direction = {1.0f, 0.0f};
  c.speed = 5.0f;
  step(1);
  run();
  steps(1);
  EXPECT_FLOAT_EQ(ball.velocity().x, 5.0f);
  // Knocks the ball off its course, so that the later check of (5, 0) can pass only if the restart
  // launches it again.
  ball.setVelocity({-1.0f, 3.0f});
  steps(3);
  restart();
  steps(1);
  EXPECT_FLOAT_EQ(ball.velocity().x, 5.0f) << "the restarted run launches it again";
  EXPECT_FLOAT_EQ(ball.velocity().y, 0.0f);
}

TEST_F(HazardsTest, TheSafetyBorderFreezesEnteringBodiesUntilTheRunRestarts) {
  makeEntityLevel();
  engine::BoxCollider2D& border = box({0.0f, -20.0f}, {100.0f, 4.0f}, engine::RigidbodyType2D::Static, "Border");
  border.setIsTrigger(true);
  auto& safety = border.sceneObject().addComponent<SafetyBorderRigidbodyDisabled>();
  engine::BoxCollider2D& crate = box({0.0f, -10.0f}, {1.0f, 1.0f}, engine::RigidbodyType2D::Dynamic, "Crate");
  crate.sceneObject().addComponent<Vt::Snapshots::Rigidbody2DSnapshot>();
  step(1);
  run();
  // The crate's lower edge starts at -10.5 and the border's top is at -18, a fall of 7.5 units.
  // That takes about 1.2 s at 9.81, and 150 steps of 0.02 s are 3 s.
  steps(150);
  engine::RigidBody2D& b = *crate.attachedRigidbody();
  EXPECT_FALSE(b.simulated()) << "frozen on entering the border";
  ASSERT_EQ(safety.disabledBodies().size(), 1u);
  // Falling freely for the whole 3 s would have taken the crate far below the border's centre, so
  // this shows that it stopped on the way in.
  EXPECT_GT(b.position().y, -20.0f);
  restart();
  // No step is run after the restart, so the restart itself has to release the body and empty the
  // list.
  EXPECT_TRUE(b.simulated());
  EXPECT_TRUE(safety.disabledBodies().empty());
}

}  // namespace
}  // namespace enttest
