// Test support: a running level with the entity services and humanoids made from the game's
// own templates, on a flat static ground, moved into the physics scene as in the game.
#pragma once
#include <string>
#include <vector>

#include "engine/loop/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template_registry.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/templates/humanoid_templates.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {

class TemplateHumanoidTest : public EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    Morn::Entities::Templates::registerHumanoidTemplates(app().engine().templates());
  }
  engine::SceneObject& services() { return stepper->sceneObject().transform().parent()->sceneObject(); }
  // The level, its entity services and a static floor whose top is at y = 0.
  void makeHumanoidLevel(float floorWidth = 60.0f) {
    makeLevel();
    Morn::Entities::Templates::addHumanoidServices(services());
    step(2);
    drain();
    engine::SceneObject& floor = engine::SceneObject::create("Floor", &services().transform());
    floor.transform().setPosition({0.0f, -0.5f, 0.0f});
    floor.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Static);
    floor.addComponent<engine::BoxCollider2D>().setSize({floorWidth, 1.0f});
  }
  // A humanoid of the named template standing at (x, y).
  template <class T>
  T& spawn(const std::string& templateName, float x, float y = 0.0f, bool flipped = false) {
    // Placed before it wakes up, inside a holder that is switched on afterwards.
    engine::SceneObject& holder = engine::SceneObject::create(templateName + " holder", &services().transform());
    holder.setActive(false);
    engine::InstantiateOptions o;
    o.parent = &holder.transform();
    engine::SceneObject* s = engine::instantiate(templateName, o);
    EXPECT_NE(s, nullptr);
    s->transform().setPosition({x, y, 0.0f});
    T* h = s->getComponent<T>();
    EXPECT_NE(h, nullptr);
    auto start = h->startConfiguration;
    h->startConfiguration = {start.physicsSetup(), start.intent(), 0.0f, 0.0f, {}, flipped};
    holder.setActive(true);
    step(3);
    drain();
    return *h;
  }
  // Starts the run; the level moves into the physics scene.
  void run() {
    setState("SimulateMode");
    ASSERT_TRUE(runUntilStepping());
    const engine::Scene target = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScene();
    if (services().scene() != target) engine::Engine::instance().scenes().moveToScene(services(), target);
  }
  // Frames until `n` more simulation steps have passed.
  void steps(int n) {
    const int32_t until = PhysicsStepper::step() + n;
    app().stepUntil([&] { return PhysicsStepper::step() >= until; }, 4 * n + 10);
  }
  template <class F>
  bool stepsUntil(F done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      steps(1);
    }
    return done();
  }
};

}  // namespace enttest
