// Queries through a crowd: every hit comes back, in order, with no fixed cap, and a caller
// that keeps its result vector pays no allocation per query.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/support/allocation_counter.h"

namespace engine {
namespace {

constexpr int kCrowd = 150;  // well past any small fixed buffer

class QueryTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
    physics2d::settings().autoStep = false;
    // A row of static balls along x, one unit apart, from x = 1.
    for (int i = 0; i < kCrowd; ++i) {
      SceneObject& o = SceneObject::create(std::string("Z").append(std::to_string(i)));
      o.transform().setPosition({1.0f + static_cast<float>(i), 0, 0});
      o.addComponent<CircleCollider2D>().setRadius(0.3f);
      crowd.push_back(o.getComponent<Collider2D>());
    }
  }
  PhysicsWorld2D& world() { return PhysicsWorld2D::defaultWorld(); }
  std::vector<Collider2D*> crowd;
};

TEST_F(QueryTest, RayThroughACrowdReturnsEveryHitNearestFirst) {
  std::vector<RayHit2D> hits;
  ASSERT_EQ(world().raycast({0, 0}, {1, 0}, 1000.0f, {}, hits), kCrowd);
  ASSERT_EQ(hits.size(), static_cast<std::size_t>(kCrowd));
  for (int i = 0; i < kCrowd; ++i) {
    EXPECT_EQ(hits[static_cast<std::size_t>(i)].collider, crowd[static_cast<std::size_t>(i)]) << i;
    EXPECT_NEAR(hits[static_cast<std::size_t>(i)].distance, 0.7f + static_cast<float>(i), 1e-2f);
  }
  // A span takes the nearest that fit.
  RayHit2D few[10];
  ASSERT_EQ(world().raycast({0, 0}, {1, 0}, 1000.0f, {}, few), 10);
  EXPECT_EQ(few[9].collider, crowd[9]);
  // A short ray only reaches the first ones.
  EXPECT_EQ(world().raycast({0, 0}, {1, 0}, 3.0f, {}, hits), 3);
  EXPECT_EQ(hits.size(), 3u);
}

TEST_F(QueryTest, OverlapsOverACrowdReturnEveryCollider) {
  std::vector<Collider2D*> found;
  const Vec2 middle{1.0f + (kCrowd - 1) * 0.5f, 0};
  EXPECT_EQ(world().overlapCircle(middle, kCrowd * 0.5f + 1.0f, {}, found), kCrowd);
  EXPECT_EQ(found, crowd);  // instance-id order is creation order here
  EXPECT_EQ(world().overlapBox(middle, {kCrowd + 2.0f, 1.0f}, 0.0f, {}, found), kCrowd);
  EXPECT_EQ(world().overlapPoint({1.1f, 0}, {}, found), 1);

  // One long box over the whole row: every ball, not a capped few, and never itself.
  SceneObject& bar = SceneObject::create("Bar");
  bar.transform().setPosition({middle.x, middle.y, 0});
  auto& box = bar.addComponent<BoxCollider2D>();
  box.setSize({kCrowd + 2.0f, 0.5f});
  EXPECT_EQ(world().overlapCollider(box, {}, found), kCrowd);
  EXPECT_EQ(found, crowd);
  std::vector<Collider2D*> spanBuffer(kCrowd + 5);
  EXPECT_EQ(world().overlapCollider(box, {}, spanBuffer), kCrowd);
}

TEST_F(QueryTest, RepeatedQueriesIntoKeptVectorsAllocateNothing) {
  std::vector<RayHit2D> hits;
  std::vector<Collider2D*> found;
  auto queries = [&] {
    world().raycast({0, 0}, {1, 0}, 1000.0f, {}, hits);
    world().overlapCircle({20, 0}, 30.0f, {}, found);
    world().overlapCollider(*crowd[5], {}, found);
  };
  queries();  // warms the world's scratch lists and the caller's vectors
  const long long before = engine::testing::totalAllocations();
  for (int i = 0; i < 20; ++i) queries();
  EXPECT_EQ(engine::testing::totalAllocations() - before, 0);
  EXPECT_EQ(hits.size(), static_cast<std::size_t>(kCrowd));
}

// Hiding a body's collider from a query by depth is not a move: the filter sees the new depth,
// and the body keeps its pose bit for bit (a re-push would round its angle through degrees
// and wrap a negative one by a full turn).
TEST_F(QueryTest, ADepthChangeFiltersTheRayButLeavesTheBodyAsItWas) {
  SceneObject& o = SceneObject::create("Tilted");
  o.transform().setPosition({-3.0f, 0, 0});
  auto& body = o.addComponent<RigidBody2D>();
  body.setGravityScale(0.0f);
  o.addComponent<BoxCollider2D>().setSize({0.5f, 0.5f});
  SceneObject& child = SceneObject::create("Tilted child");
  child.transform().setParent(&o.transform(), false);
  world().simulate(0.0f);
  b2Body* b = body.b2body();
  ASSERT_NE(b, nullptr);
  b->SetTransform(b->GetPosition(), -0.25f);
  world().simulate(1.0f / 60.0f);
  const float angle = b->GetAngle();
  const b2Vec2 centre = b->GetWorldCenter();
  ContactFilter2D shallow;
  shallow.setDepth(-1.0f, 1.0f);
  const auto firstHit = [&] { return world().raycastFirst({-5.0f, 0}, {1, 0}, 20.0f, shallow).collider; };
  EXPECT_EQ(firstHit(), o.getComponent<Collider2D>());

  const std::uint64_t stamp = o.transform().placementStamp();
  o.transform().setLocalPosition({o.transform().localPosition().x, o.transform().localPosition().y, 5.0f});
  EXPECT_EQ(o.transform().placementStamp(), stamp);
  EXPECT_EQ(child.transform().position().z, 5.0f);  // children follow in depth
  EXPECT_EQ(firstHit(), crowd[0]);
  o.transform().setLocalPosition({o.transform().localPosition().x, o.transform().localPosition().y, 0.0f});
  EXPECT_EQ(firstHit(), o.getComponent<Collider2D>());
  world().simulate(0.0f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(b->GetAngle()), std::bit_cast<std::uint32_t>(angle));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(b->GetWorldCenter()), std::bit_cast<std::uint64_t>(centre));

  // A move in the plane is one.
  o.transform().setLocalPosition({-2.0f, 0.0f, 0.0f});
  EXPECT_NE(o.transform().placementStamp(), stamp);
}

// A collider whose size or scale changes every step (a stretching link) is rebuilt without a
// heap allocation, and still answers queries at its new extent.
TEST_F(QueryTest, ResizedCollidersRebuildWithoutAllocating) {
  SceneObject& o = SceneObject::create("Stretching");
  o.transform().setPosition({0, 5.0f, 0});
  o.addComponent<RigidBody2D>().setGravityScale(0.0f);
  auto& box = o.addComponent<BoxCollider2D>();
  auto& capsule = o.addComponent<CapsuleCollider2D>();
  auto& circle = o.addComponent<CircleCollider2D>();
  capsule.setOffset({0, 2.0f});
  circle.setOffset({0, -2.0f});
  std::vector<RayHit2D> hits;
  auto stretch = [&](int i) {
    const float s = 1.0f + 0.01f * static_cast<float>(i % 7);
    o.transform().setLocalScale({s, 1.0f, 1.0f});
    box.setSize({1.0f + 0.1f * static_cast<float>(i % 5), 0.2f});
    world().simulate(1.0f / 60.0f);
    world().raycast({-10.0f, o.transform().position().y}, {1, 0}, 20.0f, {}, hits);
  };
  for (int i = 0; i < 3; ++i) stretch(i);
  const long long before = engine::testing::totalAllocations();
  for (int i = 3; i < 40; ++i) stretch(i);
  EXPECT_EQ(engine::testing::totalAllocations() - before, 0);
  o.transform().setLocalScale({2.0f, 1.0f, 1.0f});
  box.setSize({3.0f, 0.2f});
  ASSERT_EQ(world().raycast({-10.0f, o.transform().position().y}, {1, 0}, 20.0f, {}, hits), 1);
  EXPECT_NEAR(hits[0].point.x, o.transform().position().x - 3.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
