// Eyes sit inside the head of the one who looks: that body does not hide what it sees, while
// another body in the way still does.
#include <gtest/gtest.h>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "tests/tactics/support/perception_test.h"

namespace {

using namespace perceptiontest;
using engine::Vec2;
using engine::Vec3;
using VH = VisualStimulusHandler;

using SightFromTheHeadTest = PerceptionTest;

engine::SceneObject& roundBody(const char* name, Vec2 at, float radius) {
  engine::SceneObject& o = engine::SceneObject::create(name);
  o.transform().setPosition(Vec3(at.x, at.y, 0));
  o.addComponent<engine::RigidBody2D>();
  o.addComponent<engine::CircleCollider2D>().setRadius(radius);
  return o;
}

TEST_F(SightFromTheHeadTest, TheLookersOwnHeadDoesNotHideButAnotherBodyDoes) {
  auto& l = eyes({0, 0}, 60.0f, 10.0f);
  auto& b = body({6, 0}, {0.5f, 0.5f});
  roundBody("Head", {0, 0}, 0.3f);
  evaluate();  // places the eyes; the test scene has no level world, so nothing hides here
  ASSERT_EQ(l.targetSource(), &b);
  VH::VisualNativeArrayContainer holder;
  std::vector<AStimulusSource*> sources{&b};
  std::vector<AStimulusListener*> listeners{&l};
  VH::scheduleJob(sources, listeners, holder).complete();
  engine::PhysicsWorld2D& world = engine::PhysicsWorld2D::defaultWorld();
  ASSERT_TRUE(world.raysReportStartInside) << "the case this guards against";
  float dist = 0.0f;
  EXPECT_EQ(VH::getNearestSource(holder, 0, l.position(), &world, dist), 0) << "seen from inside the head";

  engine::SceneObject& other = roundBody("Other", {3, 0}, 1.5f);
  EXPECT_EQ(VH::getNearestSource(holder, 0, l.position(), &world, dist), -1) << "a body in between hides it";
  other.setActive(false);
  EXPECT_EQ(VH::getNearestSource(holder, 0, l.position(), &world, dist), 0);
}

}  // namespace
