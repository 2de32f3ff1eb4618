#include "entities/templates/humanoid_templates.h"

#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/template_registry.h"
#include "entities/humanoid/entity_state_machines.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/humanoid/setups/capsule_renderer.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "entities/registry/physics_entities_registry.h"

namespace Morn::Entities::Templates {

namespace {

using namespace Humanoid;
using D = HumanoidDimensions;

engine::SceneObject& child(engine::SceneObject& parent, const char* name) {
  return engine::SceneObject::createIn(engine::Engine::instance().templates().space(), name, &parent.transform());
}

engine::RigidBody2D& dynamicBody(engine::SceneObject& parent, const char* name, engine::Vec2 at, float mass) {
  engine::SceneObject& o = child(parent, name);
  o.transform().setLocalPosition({at.x, at.y, 0.0f});
  auto& b = o.addComponent<engine::RigidBody2D>();
  b.setBodyType(engine::RigidbodyType2D::Dynamic);
  b.setUseAutoMass(false);
  b.setMass(mass);
  return b;
}

// The upright body: a body capsule standing on the object's position and a head on a slider.
Capsule& uprightBody(engine::SceneObject& root, PhysicsEntity_Humanoid& h) {
  engine::SceneObject& setup = child(root, "Capsule");
  auto& bottom = dynamicBody(setup, "Bottom", {0.0f, D::kBodyHeight / 2.0f}, D::kBodyMass);
  bottom.setFreezeRotation(true);
  auto& body = bottom.sceneObject().addComponent<engine::CapsuleCollider2D>();
  body.setSize({D::kWidth, D::kBodyHeight});
  auto& top = dynamicBody(setup, "Top", {0.0f, D::kBodyHeight + D::kHeadAboveBody}, D::kHeadMass);
  top.setFreezeRotation(true);
  auto& head = top.sceneObject().addComponent<engine::CircleCollider2D>();
  head.setRadius(D::kHeadRadius);
  auto& slider = top.sceneObject().addComponent<engine::SliderJoint2D>();
  slider.setConnectedBody(&bottom);
  slider.setAngle(90.0f);
  slider.setUseLimits(true);
  slider.setLimits({0.0f, 0.0f});

  auto& c = root.addComponent<Capsule>();
  c.physicsEntity_Humanoid = &h;
  c._bottomRigidbody = &bottom;
  c._topRigidbody = &top;
  c._bottomCapsuleCollider = &body;
  c._topCircleCollider = &head;
  c.sliderJoint = &slider;
  return c;
}

template <class THumanoid>
void humanoidTemplate(engine::SceneObject& root) {
  auto& h = root.addComponent<THumanoid>();
  h._groundedCheckLayerMask = engine::LayerMask::all();
  h._groundCheckRayLength = D::kGroundCheckRayLength;
  h.startConfiguration = {PhysicsSetup::Capsule, Intent::Upright, 0.0f, 0.0f, {}, false};
  Capsule& capsule = uprightBody(root, h);
  root.addComponent<CapsuleRenderer>().capsule = &capsule;
}

}  // namespace

std::vector<std::string> humanoidTemplateNames() { return {"Survivor.prefab", "Zombie.prefab", "EnemyHuman.prefab"}; }

void registerHumanoidTemplates(engine::TemplateRegistry& templates) {
  templates.add("Survivor.prefab", humanoidTemplate<PhysicsEntity_Protagonist>);
  templates.add("Zombie.prefab", humanoidTemplate<PhysicsEntity_AI_Zombie>);
  templates.add("EnemyHuman.prefab", humanoidTemplate<PhysicsEntity_AI_Human>);
}

void addHumanoidServices(engine::SceneObject& parent) {
  engine::SceneObject& o = engine::SceneObject::create("EntityServices", &parent.transform());
  o.addComponent<PhysicsEntitiesRegistry>();
  o.addComponent<EntityStateMachine_AI_PendingTransitions>();
  o.addComponent<EntityStateMachine_Human_PendingTransitions>();
  o.addComponent<EntityStateMachine_AI>();
  o.addComponent<EntityStateMachine_Human>();
  o.addComponent<PhysicsObjectMover_LinearHumanoid>();
}

}  // namespace Morn::Entities::Templates
