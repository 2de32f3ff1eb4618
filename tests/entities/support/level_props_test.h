// Test support for the level props: bodies and colliders in a running simulation, step services
// under the level, and helpers that run whole simulation steps.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {

class LevelPropsTest : public EntitiesTest {
 protected:
  engine::Transform* services() const { return stepper->sceneObject().transform().parent(); }
  // Where the level's props go: the level root, which every run moves into a fresh physics scene.
  engine::Transform* levelParent() const { return levelRoot ? &levelRoot->transform() : services(); }

  // The entity level plus the physics scene owner and the level root, as a level scene has them.
  PhysicsEntitiesRegistry& makeEntityLevel() {
    PhysicsEntitiesRegistry& r = EntitiesTest::makeEntityLevel();
    engine::SceneObject::create("PhysicsScene").addComponent<Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene>();
    levelRoot = &engine::SceneObject::create(Vt::GameSDK::ConsistentPhysics::LevelSceneSource::kDeserializationRootName);
    step(1);
    drain();
    return r;
  }

  engine::RigidBody2D& body(const std::string& name, engine::Vec2 at, engine::RigidbodyType2D type,
                            engine::Transform* parent = nullptr) {
    engine::SceneObject& o = engine::SceneObject::create(name, parent ? parent : levelParent());
    o.transform().setPosition({at.x, at.y, 0.0f});
    auto& b = o.addComponent<engine::RigidBody2D>();
    b.setBodyType(type);
    return b;
  }
  engine::BoxCollider2D& box(engine::Vec2 center, engine::Vec2 size, engine::RigidbodyType2D type,
                             const std::string& name = "Box", engine::Transform* parent = nullptr) {
    auto& b = body(name, center, type, parent);
    auto& c = b.sceneObject().addComponent<engine::BoxCollider2D>();
    c.setSize(size);
    return c;
  }
  template <class T>
  T& service(const std::string& name) {
    engine::SceneObject& o = engine::SceneObject::create(name, services());
    T& t = o.addComponent<T>();
    step(2);
    drain();
    return t;
  }
  // Starts the run (the physics scene owner moves the level root into a fresh physics scene).
  void run() {
    setState("SimulateMode");
    ASSERT_TRUE(runUntilStepping());
  }
  // Restarts the run from snapshot 0 and waits until it steps again.
  void restart() {
    const int32_t before = PhysicsStepper::step();
    setState("SimulateMode");
    app().stepUntil([&] { return PhysicsStepper::step() > 0 && PhysicsStepper::step() < before; }, 40);
    ASSERT_TRUE(runUntilStepping());
  }
  // Runs until `n` more simulation steps have passed, calling `each` after every one.
  template <class F>
  void steps(int n, F each) {
    for (int i = 0; i < n; ++i) {
      const int32_t before = PhysicsStepper::step();
      app().stepUntil([&] { return PhysicsStepper::step() > before; }, 10);
      each();
    }
  }
  void steps(int n) {
    steps(n, [] {});
  }
  static engine::PhysicsWorld2D& world() {
    return *Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics();
  }

  engine::SceneObject* levelRoot = nullptr;
};

}  // namespace enttest
