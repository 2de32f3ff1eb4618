/*
 * Ties a projectile to the physics stepper: it is registered while enabled, and the action it
 * hands out sets the body's velocity in one go. The body is looked up on the same object at each
 * use, so without one a read gives a zero vector and a write does nothing. Launching and the
 * snapshot property share the same setter.
 */
#include "entities/hazards/cannonball.h"

#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities::Hazards {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

void Cannonball::reflect(engine::TypeBuilder<Cannonball>& t) {
  t.field("direction", &Cannonball::direction);
  t.field("speed", &Cannonball::speed);
  t.field("_order", &Cannonball::_order);
  Vt::Snapshots::snapshotProperty(t, "RbVelocity", &Cannonball::rbVelocity, &Cannonball::setRbVelocity);
}

void Cannonball::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::Cannonball;
  Vt::Serializer::SceneMembers::add<Cannonball>()
      .data(ids::direction, "direction", &Cannonball::direction)
      .data(ids::speed, "speed", &Cannonball::speed);
}

engine::RigidBody2D* Cannonball::body() const { return sceneObject().getComponent<engine::RigidBody2D>(); }

void Cannonball::onEnable() { PhysicsStepper::registerConsistentService(this); }
void Cannonball::onDisable() { PhysicsStepper::unRegisterConsistentService(this); }

// Replaces the velocity the body had. The length of direction counts too: (3, 4) with speed 2
// gives (6, 8), which is a speed of 10.
void Cannonball::launch() { setRbVelocity(direction * speed); }

engine::Vec2 Cannonball::rbVelocity() const {
  engine::RigidBody2D* b = body();
  return b ? b->velocity() : engine::Vec2{};
}

void Cannonball::setRbVelocity(engine::Vec2 v) {
  if (engine::RigidBody2D* b = body()) b->setVelocity(v);
}

}  // namespace Morn::Entities::Hazards
