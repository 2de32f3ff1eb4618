// A fixed rotational inertia set when the body is created: on the component's own body unless
// another is named, kept when the body's colliders come after it, logged without a body.
#include <gtest/gtest.h>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/movers/set_default_inertia.h"
#include "tests/entities/support/level_props_test.h"

namespace enttest {
namespace {

using Morn::Entities::SetDefaultInertia;

class SetDefaultInertiaTest : public LevelPropsTest {};

TEST_F(SetDefaultInertiaTest, TheBodyTurnsWithTheSetInertiaFromCreation) {
  makeEntityLevel();
  // Own body, the inertia component added before the collider that gives the body its shape.
  engine::SceneObject& own = engine::SceneObject::create("Prop", levelParent());
  own.setActive(false);
  auto& ownBody = own.addComponent<engine::RigidBody2D>();
  auto& ownInertia = own.addComponent<SetDefaultInertia>();
  own.addComponent<engine::BoxCollider2D>().setSize({3.0f, 0.5f});
  own.setActive(true);
  EXPECT_FLOAT_EQ(ownInertia.inertia, 0.13f) << "the default";
  EXPECT_NEAR(ownBody.inertia(), 0.13f, 1e-6f);

  // A named body elsewhere; the object's own body stays as its collider makes it.
  engine::SceneObject& other = engine::SceneObject::create("Other", levelParent());
  auto& otherBody = other.addComponent<engine::RigidBody2D>();
  other.addComponent<engine::CircleCollider2D>().setRadius(1.0f);
  engine::SceneObject& holder = engine::SceneObject::create("Holder", levelParent());
  holder.setActive(false);
  auto& holderBody = holder.addComponent<engine::RigidBody2D>();
  holder.addComponent<engine::CircleCollider2D>().setRadius(1.0f);
  auto& named = holder.addComponent<SetDefaultInertia>();
  named.inertia = 2.5f;
  named.rigidbody2D = &otherBody;
  holder.setActive(true);
  EXPECT_NEAR(otherBody.inertia(), 2.5f, 1e-5f);
  EXPECT_NEAR(holderBody.inertia(), otherBody.mass() * 0.5f, 1e-4f) << "a disc's own inertia, m r^2 / 2";

  // The run copies the level into its physics scene: the copies turn with the set value.
  run();
  steps(2);
  auto* copy = engine::SceneObject::find("Prop");
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(copy->getComponent<engine::RigidBody2D>()->inertia(), 0.13f, 1e-6f);
}

TEST_F(SetDefaultInertiaTest, WithoutABodyItSaysSoAndDoesNothing) {
  makeEntityLevel();
  engine::SceneObject& o = engine::SceneObject::create("Bare", levelParent());
  o.addComponent<SetDefaultInertia>();
  EXPECT_LOGGED(log(), "SetDefaultInertia: no rigid body");
}

}  // namespace
}  // namespace enttest
