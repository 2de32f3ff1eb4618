// Cost of one physics step of a pile of bodies with contact listeners, at 100, 300 and 1000
// bodies, next to Box2D's own step of the same pile: the engine's contact bookkeeping should
// grow with the contacts, not with their square, and allocate nothing once warm.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <string>

#include "engine/base/static_reset.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/support/allocation_counter.h"

using engine::testing::totalAllocations;

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmSteps = 150;

// Counts what it is told, as a game component listening to its body would.
class ContactCounter : public engine::HostBehaviour {
  ENGINE_TYPE(ContactCounter, "Bench.ContactCounter", engine::HostBehaviour)
 public:
  long long begins = 0, stays = 0, ends = 0, points = 0;

 protected:
  void onCollisionBegin(const engine::Collision2D& c) override {
    ++begins;
    points += c.contactCount();
  }
  void onCollisionStay(const engine::Collision2D& c) override {
    ++stays;
    points += c.contactCount();
  }
  void onCollisionEnd(const engine::Collision2D&) override { ++ends; }
};

// Where body i of a pile starts: columns of 20 over a floor 24 units wide.
engine::Vec2 pileSpot(int i) {
  const int column = i % 20, row = i / 20;
  return {-11.0f + 1.1f * static_cast<float>(column) + 0.3f * static_cast<float>(row % 2),
          1.0f + 1.05f * static_cast<float>(row)};
}

// A walled floor and `count` boxes and balls with a counter each, in the default world.
struct EnginePile {
  std::unique_ptr<engine::HeadlessApp> app;
  engine::PhysicsWorld2D* world = nullptr;

  explicit EnginePile(int count) {
    engine::StaticReset::resetAll();  // a fresh default world for every size
    app = std::make_unique<engine::HeadlessApp>();
    app->types().add<ContactCounter>();
    app->scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
    app->start();
    engine::physics2d::settings().autoStep = false;
    world = &engine::PhysicsWorld2D::defaultWorld();
    // Bodies never fall asleep, so every step costs the same.
    world->b2().SetAllowSleeping(false);
    auto wall = [](engine::Vec3 at, engine::Vec2 size) {
      auto& o = engine::SceneObject::create("Wall");
      o.transform().setPosition(at);
      o.addComponent<engine::BoxCollider2D>().setSize(size);
    };
    wall({0, -0.5f, 0}, {26, 1});
    wall({-12.5f, 20, 0}, {1, 40});
    wall({12.5f, 20, 0}, {1, 40});
    for (int i = 0; i < count; ++i) {
      auto& o = engine::SceneObject::create("Body" + std::to_string(i));
      engine::Vec2 p = pileSpot(i);
      o.transform().setPosition({p.x, p.y, 0});
      o.addComponent<engine::RigidBody2D>();
      if (i % 2 == 0)
        o.addComponent<engine::BoxCollider2D>().setSize({0.9f, 0.9f});
      else
        o.addComponent<engine::CircleCollider2D>().setRadius(0.45f);
      o.addComponent<ContactCounter>();
    }
    for (int i = 0; i < kWarmSteps; ++i) world->simulate(kStep);
  }
};

// The same pile in a bare Box2D world: the floor under the engine's own step.
struct Box2DPile {
  b2World world{b2Vec2(0.0f, -9.81f)};
  explicit Box2DPile(int count) {
    world.SetAllowSleeping(false);
    b2BodyDef gd;
    b2Body* ground = world.CreateBody(&gd);
    auto wall = [&](float x, float y, float hw, float hh) {
      b2PolygonShape s;
      s.SetAsBox(hw, hh, b2Vec2(x, y), 0.0f);
      ground->CreateFixture(&s, 0.0f);
    };
    wall(0, -0.5f, 13, 0.5f);
    wall(-12.5f, 20, 0.5f, 20);
    wall(12.5f, 20, 0.5f, 20);
    for (int i = 0; i < count; ++i) {
      b2BodyDef d;
      d.type = b2_dynamicBody;
      engine::Vec2 p = pileSpot(i);
      d.position.Set(p.x, p.y);
      b2Body* b = world.CreateBody(&d);
      b2FixtureDef fd;
      fd.density = 1.0f;
      fd.friction = 0.4f;
      b2PolygonShape box;
      b2CircleShape ball;
      box.SetAsBox(0.45f, 0.45f);
      ball.m_radius = 0.45f;
      fd.shape = i % 2 == 0 ? static_cast<b2Shape*>(&box) : static_cast<b2Shape*>(&ball);
      b->CreateFixture(&fd);
    }
    for (int i = 0; i < kWarmSteps; ++i) step();
  }
  void step() { world.Step(kStep, engine::PhysicsWorld2D::kVelocityIterations, engine::PhysicsWorld2D::kPositionIterations); }
};

void BM_EngineStep(benchmark::State& state) {
  EnginePile pile(static_cast<int>(state.range(0)));
  const long long before = totalAllocations();
  for (auto _ : state) pile.world->simulate(kStep);
  const double steps = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(totalAllocations() - before) / steps;
  state.counters["contacts"] = pile.world->b2().GetContactCount();
}
BENCHMARK(BM_EngineStep)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Box2DStep(benchmark::State& state) {
  Box2DPile pile(static_cast<int>(state.range(0)));
  for (auto _ : state) pile.step();
  state.counters["contacts"] = pile.world.GetContactCount();
}
BENCHMARK(BM_Box2DStep)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
