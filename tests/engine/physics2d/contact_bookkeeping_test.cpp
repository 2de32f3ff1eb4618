// Contact bookkeeping of a busy world: many pairs at once keep a consistent begin/stay/end
// history in a repeatable order, sub-fixture contacts merge into one collision, and a warm
// step allocates nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/static_reset.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/support/allocation_counter.h"

namespace engine {
namespace {

// Journals every callback as "<self> <phase> <other>" and checks what each one is told.
class PairJournal : public HostBehaviour {
  ENGINE_TYPE(PairJournal, "Tests.PairJournal", HostBehaviour)
 public:
  std::vector<std::string>* journal = nullptr;
  int wrongSides = 0;       // a collision whose `collider` is not this object's
  int mergedPoints = 0;     // most points seen in one collision

 protected:
  void onCollisionBegin(const Collision2D& c) override { note("begin", c); }
  void onCollisionStay(const Collision2D& c) override { note("stay", c); }
  void onCollisionEnd(const Collision2D& c) override { note("end", c); }

 private:
  void note(const char* phase, const Collision2D& c) {
    if (&c.collider->sceneObject() != &sceneObject()) ++wrongSides;
    mergedPoints = std::max(mergedPoints, c.contactCount());
    if (!journal) return;
    std::string line = sceneObject().name();
    journal->push_back(line.append(" ").append(phase).append(" ").append(c.otherCollider->sceneObject().name()));
  }
};

class ContactBookkeepingTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
    physics2d::settings().autoStep = false;
  }
  PhysicsWorld2D& world() { return PhysicsWorld2D::defaultWorld(); }
  // Outlives the scene: tearing it down still ends the pairs left touching.
  std::vector<std::string> journal;
  void simulate(int steps) {
    for (int i = 0; i < steps; ++i) world().simulate(0.02f);
  }
  void wall(const char* name, Vec3 at, Vec2 size, Transform* parent = nullptr) {
    SceneObject& o = SceneObject::create(name, parent);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider2D>().setSize(size);
  }
  // Under `root`: a walled floor and `count` boxes and balls with a journal each, in a heap.
  std::vector<PairJournal*> pile(SceneObject& root, int count, std::vector<std::string>* journal) {
    wall("Floor", {0, -0.5f, 0}, {12, 1}, &root.transform());
    wall("Left", {-6.5f, 10, 0}, {1, 20}, &root.transform());
    wall("Right", {6.5f, 10, 0}, {1, 20}, &root.transform());
    std::vector<PairJournal*> out;
    for (int i = 0; i < count; ++i) {
      SceneObject& o = SceneObject::create(std::string("B").append(std::to_string(i)), &root.transform());
      o.transform().setPosition({-5.0f + 1.05f * static_cast<float>(i % 10) + 0.2f * static_cast<float>((i / 10) % 2),
                                 0.6f + 1.0f * static_cast<float>(i / 10), 0});
      o.addComponent<RigidBody2D>();
      if (i % 2 == 0)
        o.addComponent<BoxCollider2D>().setSize({0.9f, 0.9f});
      else
        o.addComponent<CircleCollider2D>().setRadius(0.45f);
      auto& j = o.addComponent<PairJournal>();
      j.journal = journal;
      out.push_back(&j);
    }
    return out;
  }
};

TEST_F(ContactBookkeepingTest, ManyPairsKeepAConsistentHistoryInARepeatableOrder) {
  // Each run in a fresh world of its own, as the game runs a level.
  auto run = [&] {
    std::vector<std::string> journal;
    SceneObject& level = SceneObject::create("Level");
    auto journals = pile(level, 60, &journal);
    Scene local = engine().scenes().createScene("PhysicScene", LocalPhysics::Physics2D);
    engine().scenes().moveToScene(level, local);
    PhysicsWorld2D& w = PhysicsWorld2D::ofScene(local);
    w.b2().SetAllowSleeping(false);  // stays every step, so the journal is long
    for (int i = 0; i < 120; ++i) w.simulate(0.02f);
    int wrongSides = 0;
    for (PairJournal* j : journals) wrongSides += j->wrongSides;
    EXPECT_EQ(wrongSides, 0);
    Lifecycle::destroyObjectNow(level);
    return journal;
  };
  const std::vector<std::string> first = run();
  const std::vector<std::string> second = run();
  ASSERT_GT(first.size(), 1000u);  // a busy pile, not a handful of pairs
  EXPECT_EQ(first, second);

  // Per receiver and other collider: begin, stays, end, and again only after an end.
  std::map<std::string, bool> touching;
  int begins = 0, ends = 0;
  for (const std::string& e : first) {
    const auto a = e.find(' '), b = e.rfind(' ');
    std::string key = e.substr(0, a);
    key.append("|").append(e.substr(b + 1));
    const std::string phase = e.substr(a + 1, b - a - 1);
    bool& t = touching[key];
    if (phase == "begin") {
      EXPECT_FALSE(t) << e;
      t = true;
      ++begins;
    } else {
      EXPECT_TRUE(t) << e;
      if (phase == "end") {
        t = false;
        ++ends;
      }
    }
  }
  EXPECT_GT(begins, 60);
  EXPECT_GT(ends, 0);  // the heap shifted: some pairs came apart
}

TEST_F(ContactBookkeepingTest, PiecesOfOneColliderMergeIntoOneCollisionWithAllTheirPoints) {
  wall("Floor", {0, -0.5f, 0}, {12, 1});
  // A U cut into convex pieces, two of them standing on the floor.
  SceneObject& u = SceneObject::create("U");
  u.transform().setPosition({0, 0.05f, 0});
  u.addComponent<RigidBody2D>();
  auto& poly = u.addComponent<PolygonCollider2D>();
  poly.setPoints({{-1.5f, 0}, {1.5f, 0}, {1.5f, 2}, {0.5f, 2}, {0.5f, 1}, {-0.5f, 1}, {-0.5f, 2}, {-1.5f, 2}});
  auto& j = u.addComponent<PairJournal>();
  j.journal = &journal;
  simulate(30);
  ASSERT_GE(poly.fixtures().size(), 2u);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "U begin Floor");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "U begin Floor"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "U end Floor"), 0);
  EXPECT_GE(j.mergedPoints, 4);  // two points under each standing piece
}

TEST_F(ContactBookkeepingTest, AWarmStepWithListenersAllocatesNothing) {
  pile(SceneObject::create("Level"), 200, nullptr);
  world().b2().SetAllowSleeping(false);  // every step does the full work
  simulate(150);
  const long long before = engine::testing::totalAllocations();
  simulate(50);
  EXPECT_EQ(engine::testing::totalAllocations() - before, 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Takes its collider away the way `how` says when it first touches something.
enum class Removal { DisableCollider, DeactivateObject, DestroyObject, DisableInsideBegin };

class RemoveOnBegin : public HostBehaviour {
  ENGINE_TYPE(RemoveOnBegin, "Tests.RemoveOnBegin", HostBehaviour)
 public:
  bool armed = false;

 protected:
  void onCollisionBegin(const Collision2D& c) override {
    if (!armed) return;
    armed = false;
    c.collider->setEnabled(false);
  }
};

class RemovalEndTest : public ContactBookkeepingTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovalEndTest, TheOtherSideHearsOneEndAtOnceAndTouchingAgainBeginsAnew) {
  wall("Floor", {0, -0.5f, 0}, {12, 1});
  SceneObject& floor = *SceneObject::find("Floor");
  floor.addComponent<PairJournal>().journal = &journal;
  SceneObject& ball = SceneObject::create("Ball");
  ball.transform().setPosition({0, 0.5f, 0});
  ball.addComponent<RigidBody2D>();
  auto& collider = ball.addComponent<CircleCollider2D>();
  collider.setRadius(0.5f);
  auto& remover = ball.addComponent<RemoveOnBegin>();
  const Removal how = GetParam();
  remover.armed = how == Removal::DisableInsideBegin;
  simulate(how == Removal::DisableInsideBegin ? 3 : 10);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "Floor begin Ball");

  if (how == Removal::DisableCollider) collider.setEnabled(false);
  if (how == Removal::DeactivateObject) ball.setActive(false);
  if (how == Removal::DestroyObject) Lifecycle::destroyObjectNow(ball);
  // Told at once (inside the step for the callback case), not a step later.
  ASSERT_EQ(journal.back(), "Floor end Ball");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Floor end Ball"), 1);
  const std::size_t told = journal.size();
  simulate(3);
  EXPECT_EQ(journal.size(), told) << "nothing more about a pair that ended";

  if (how == Removal::DestroyObject) return;
  if (how == Removal::DeactivateObject) ball.setActive(true);
  else collider.setEnabled(true);
  simulate(2);
  ASSERT_GT(journal.size(), told);
  EXPECT_EQ(journal[told], "Floor begin Ball");
}
INSTANTIATE_TEST_SUITE_P(Ways, RemovalEndTest,
                         ::testing::Values(Removal::DisableCollider, Removal::DeactivateObject, Removal::DestroyObject,
                                           Removal::DisableInsideBegin));

TEST_F(ContactBookkeepingTest, ALayerChangeTheMatrixIgnoresEndsTheContact) {
  wall("Floor", {0, -0.5f, 0}, {12, 1});
  SceneObject& ball = SceneObject::create("Ball");
  ball.transform().setPosition({0, 0.5f, 0});
  ball.addComponent<RigidBody2D>();
  ball.addComponent<CircleCollider2D>().setRadius(0.5f);
  ball.addComponent<PairJournal>().journal = &journal;
  world().ignoreLayerCollision(0, 9);
  simulate(10);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "Ball begin Floor");
  ball.setLayer(9);
  simulate(2);
  EXPECT_EQ(journal.back(), "Ball end Floor");
  simulate(50);
  EXPECT_LT(ball.transform().position().y, -1.0f);  // falls through the floor now
}

}  // namespace
}  // namespace engine
