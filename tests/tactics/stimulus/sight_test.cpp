#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "tests/tactics/support/perception_test.h"

namespace {

using namespace perceptiontest;
using engine::Vec2;
using engine::Vec3;
using VH = VisualStimulusHandler;

using SightTest = PerceptionTest;

TEST(SightGeometry, TheNearestEdgeIsTheSideFacingTheListener) {
  struct Case {
    const char* name;
    Vec2 listener;
    Vec2 e0, e1;
  };
  const Vec2 c{0, 0}, e{1, 2};
  const Case cases[] = {
      {"left of the box", {-5, 0}, {-1, -2}, {-1, 2}},
      {"right of the box", {5, 9}, {1, -2}, {1, 2}},
      {"at the centre x", {0, 7}, {-1, -2}, {1, -2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Vec2 a, b;
    VH::getNearestEdge(k.listener, c, e, a, b);
    EXPECT_EQ(a, k.e0);
    EXPECT_EQ(b, k.e1);
  }
}

TEST(SightGeometry, RayFansStayInsideTheViewCone) {
  const float h = 22.5f * 0.017453292f;
  Vec3 rays[3];
  float nearest = 0.0f;

  // A zero-size box gives one direction only: never seen.
  EXPECT_FALSE(VH::writeRays({0, 0}, {1, 0}, h, 5.0f, {3, 0}, {0, 0}, 3, rays, nearest));

  // Straight ahead, far side out of range: the ray length is the nearest sampled point.
  ASSERT_TRUE(VH::writeRays({0, 0}, {1, 0}, h, 5.0f, {5.5f, 0}, {1, 0.5f}, 3, rays, nearest));
  // The edge (height 1) is sampled at 4 points: the nearest lies 1/6 off the axis.
  EXPECT_FLOAT_EQ(nearest, std::hypot(4.5f, 1.0f / 6.0f));

  // Accuracy 1: lo, middle, hi of a fan symmetric about the forward axis.
  const float half = std::atan2(0.5f, 4.5f);
  EXPECT_NEAR(std::atan2(rays[0].y, rays[0].x), -half, 1e-5f);
  EXPECT_NEAR(std::atan2(rays[1].y, rays[1].x), 0.0f, 1e-5f);
  EXPECT_NEAR(std::atan2(rays[2].y, rays[2].x), half, 1e-5f);
  EXPECT_EQ(rays[0].z, 0.0f);

  // A tall box straddling the cone's upper edge: angles clamp to +h.
  ASSERT_TRUE(VH::writeRays({0, 0}, {1, 0}, h, 10.0f, {4, 3}, {0.5f, 3}, 3, rays, nearest));
  EXPECT_NEAR(std::atan2(rays[2].y, rays[2].x), h, 1e-5f);
  EXPECT_LT(std::atan2(rays[0].y, rays[0].x), h);

  // Behind the listener: no rays.
  EXPECT_FALSE(VH::writeRays({0, 0}, {1, 0}, h, 10.0f, {-4, 0}, {0.5f, 1}, 3, rays, nearest));
  // Facing left, the same box is seen.
  EXPECT_TRUE(VH::writeRays({0, 0}, {-1, 0}, h, 10.0f, {-4, 0}, {0.5f, 1}, 3, rays, nearest));
}

TEST(SightGeometry, RayCountFollowsTheAccuracyAndIsKept) {
  const std::pair<int, int> cases[] = {{1, 3}, {2, 5}, {3, 7}, {4, 11}, {5, 19}, {0, 3}, {-2, 3}};
  for (auto [accuracy, rays] : cases) {
    VH::VisualStimulusHanderSettings s;
    s._accuracy = accuracy;
    VH::init(&s);
    EXPECT_EQ(s.checks(), rays) << "accuracy " << accuracy;
    s._accuracy = 5;
    EXPECT_EQ(s.checks(), rays) << "cached";
  }
  VH::init(nullptr);
}

TEST(SightGeometry, BaseValueFallsSmoothlyWithDistance) {
  VH::init(nullptr);
  const std::pair<float, float> cases[] = {{0, 1}, {2, 0.966f}, {5, 0.8185f}, {7.5f, 0.65f}, {10, 0.4815f}, {15, 0.3f}, {40, 0.3f}, {-3, 1}};
  for (auto [d, v] : cases) EXPECT_NEAR(VH::getBaseValueFromDistance(d), v, 5e-4f) << "distance " << d;
}

TEST_F(SightTest, TheNearestVisibleSourceWinsTiesKeepTheEarlier) {
  auto& l = eyes({0, 0}, 90.0f, 10.0f);
  auto& far = body({6, 0}, {0.5f, 1});
  auto& nearA = body({3, 1}, {0.5f, 1});
  auto& nearB = body({3, -1}, {0.5f, 1});
  evaluate();
  EXPECT_EQ(l.targetSource(), &nearA);
  EXPECT_TRUE(l.InReach);
  EXPECT_FLOAT_EQ(l.TargetBaseValue, VH::getBaseValueFromDistance(2.5f));
  (void)far;
  (void)nearB;
}

TEST_F(SightTest, AnUnseenTargetLosesInterestWhateverItIs) {
  auto& l = eyes({0, 0}, 90.0f, 10.0f);
  auto& b = body({4, 0}, {0.5f, 1});
  evaluate();
  ASSERT_EQ(l.targetSource(), &b);
  moveTo(b, {-4, 0});  // behind
  evaluate();
  EXPECT_EQ(l.targetSource(), &b);
  EXPECT_FALSE(l.InReach);
  EXPECT_FLOAT_EQ(l.interestOf(&b).Interest, 1.0f - 0.002f);
}

TEST_F(SightTest, AForgottenSourceIsTakenAgainWithItsOldInterest) {
  auto& l = eyes({0, 0}, 90.0f, 10.0f);
  auto& b = body({4, 0}, {0.5f, 1});
  l.setTargetSource(&b);
  for (int i = 0; i < 500; ++i) l.decreaseInterest(&b);
  l.setTargetSource(nullptr);
  evaluate();
  EXPECT_EQ(l.targetSource(), &b);
  EXPECT_TRUE(l.InReach);
  EXPECT_LT(l.targetValue(), 0.1f * l.TargetBaseValue);
}

TEST_F(SightTest, OnlyBodiesHideASource) {
  auto& l = eyes({0, 0}, 60.0f, 10.0f);
  auto& b = body({6, 0}, {0.5f, 0.2f});

  engine::SceneObject& wall = engine::SceneObject::create("Scenery");
  wall.transform().setPosition(Vec3(3, 0, 0));
  wall.addComponent<engine::BoxCollider2D>().setSize({0.2f, 4.0f});

  engine::SceneObject& crate = engine::SceneObject::create("Crate");
  crate.transform().setPosition(Vec3(3, 0, 0));
  crate.addComponent<engine::RigidBody2D>();
  crate.addComponent<engine::BoxCollider2D>().setSize({0.3f, 4.0f});
  crate.setActive(false);

  // The holder is filled by a sight evaluation; cast against the default world directly.
  evaluate();
  ASSERT_EQ(l.targetSource(), &b);  // no world in the test scene: nothing blocks
  VH::VisualNativeArrayContainer holder;
  std::vector<AStimulusSource*> sources{&b};
  std::vector<AStimulusListener*> listeners{&l};
  VH::scheduleJob(sources, listeners, holder).complete();
  float dist = 0.0f;
  engine::PhysicsWorld2D& world = engine::PhysicsWorld2D::defaultWorld();
  EXPECT_EQ(VH::getNearestSource(holder, 0, l.position(), &world, dist), 0) << "static scenery does not block";
  EXPECT_FLOAT_EQ(dist, std::hypot(5.5f, 0.2f));  // an edge this short is sampled at its corners
  crate.setActive(true);
  EXPECT_EQ(VH::getNearestSource(holder, 0, l.position(), &world, dist), -1) << "a body blocks every ray";
}

}  // namespace
