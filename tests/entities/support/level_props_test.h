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

  engine::RigidBody2D& body(const std::string& name, engine::Vec2 at, engine::RigidbodyType2D type,
                            engine::Transform* parent = nullptr) {
    engine::SceneObject& o = engine::SceneObject::create(name, parent ? parent : services());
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
  // Starts the run and moves the level into the physics scene, as the game does.
  void run() {
    setState("SimulateMode");
    ASSERT_TRUE(runUntilStepping());
    const engine::Scene target = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScene();
    engine::SceneObject& s = services()->sceneObject();
    if (s.scene() != target) engine::Engine::instance().scenes().moveToScene(s, target);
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
};

}  // namespace enttest
