/*
 * Launches a thrown object at the effect step of the interaction. The decision's vector serves as
 * both direction and speed: it turns the optional effect and becomes the velocity of the new
 * object's body. Effect and object start at the same point, the interaction point at the entity's
 * visual depth. Collisions with whatever overlaps the new object there are then switched off pair
 * by pair, which has to come after the object is placed.
 */
#include "tactics/actions/waypoint_action_throw.h"

#include <cmath>
#include <string>

#include "core/scene_helpers/layer_extensions.h"
#include "engine/base/log.h"
#include "engine/base/math/quat.h"
#include "engine/core/transform.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/spawning/global_entity_instantiator.h"

namespace Morn::Tactics {

using Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator;
using Vt::GameSDK::ConsistentPhysics::InstantiateSettings;

void WaypointActionInteractable_Throw::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::WaypointActionInteractable_Throw;
  using T = WaypointActionInteractable_Throw;
  Vt::Serializer::SceneMembers::add<T>()
      .data(ids::_minAngle, "_minAngle", &T::_minAngle)
      .data(ids::_maxAngle, "_maxAngle", &T::_maxAngle)
      .data(ids::_minSpeed, "_minSpeed", &T::_minSpeed)
      .data(ids::_maxSpeed, "_maxSpeed", &T::_maxSpeed)
      .data(ids::throwPrefabIdx, "throwPrefabIdx", &T::throwPrefabIdx)
      .refID(Vt::Serializer::SceneFieldIds::AWaypointAction::RefID);
}

namespace {
// Turned about z so that the object's right axis points along `v`.
engine::Quat alongDirection(engine::Vec2 v) {
  // atan2 gives radians and the rotation is built from degrees: (1, 1) gives 45, (0, -3) gives
  // -90. The length of the vector has no influence.
  const float deg = std::atan2(v.y, v.x) * 57.29577951f;
  return engine::Quat::euler(0.0f, 0.0f, deg);
}
}  // namespace

void WaypointActionInteractable_Throw::performInteraction(Interactor& interactor) {
  const engine::Vec2 v = parseDecisionData(interactor.decisionData);
  const engine::Vec2 at = interactionPoint();
  // Without an entity both the effect and the thrown object get depth 0.
  const float z = interactor.Entity ? interactor.Entity->visualPositionZ() : 0.0f;
  const engine::Vec3 p(at.x, at.y, z);
  InstantiateSettings settings;
  settings.activation = Vt::Essentials::ActivationType::AlwaysActivate;

  // The effect comes before the index test, so it appears even when no object can be thrown.
  if (engine::SceneObject* effect = effectPrefab.get()) {
    engine::SceneObject& made = GlobalEntityInstantiator::instantiateObject(*effect, std::string("Effects"), settings);
    made.transform().setPosition(p);
    // A zero vector gives no direction, so the effect keeps its own rotation.
    if (v.x != 0.0f || v.y != 0.0f) made.transform().setRotation(alongDirection(v));
  }

  // The ammunition is already spent at this step; a wrong index throws nothing.
  if (throwPrefabIdx < 0 || throwPrefabIdx >= static_cast<int32_t>(throwPrefabs.size()) ||
      !throwPrefabs[static_cast<std::size_t>(throwPrefabIdx)]) {
    // Reached for a negative index, an index past the end and an empty slot in the list.
    engine::Log::error("[WaypointActionInteractable_Throw] throwPrefabIdx " + std::to_string(throwPrefabIdx) +
                           " names no template of the " + std::to_string(throwPrefabs.size()) + " thrown objects",
                       this);
    return;
  }
  engine::SceneObject& thrown = GlobalEntityInstantiator::instantiateObject(
      *throwPrefabs[static_cast<std::size_t>(throwPrefabIdx)], std::string("SpawnedObjects"), settings);
  thrown.transform().setPosition(p);
  // The velocity is set exactly as decided, in units of the vector: (3, 4) launches at speed 5. An
  // object without a body is only placed.
  if (auto* body = thrown.getComponent<engine::RigidBody2D>()) body->setVelocity(v);

  engine::Collider2D* collider = thrown.getComponentInChildren<engine::Collider2D>(true);
  // Without a collider there is nothing to overlap, and the throw is complete.
  if (collider == nullptr) return;
  engine::PhysicsWorld2D& world = engine::PhysicsWorld2D::of(collider->sceneObject());
  engine::ContactFilter2D filter;
  filter.useTriggers = false;
  // Only layers that the object's layer collides with are searched, since other pairs need no
  // exception.
  filter.setLayerMask(Vt::Essentials::LayerExtensions::getCollidingLayers(collider->sceneObject()));
  world.overlapCollider(*collider, filter, tmp);
  // The exception is made per pair of colliders, so the object still collides with everything it
  // did not overlap at launch. Its own collider is left out.
  for (engine::Collider2D* other : tmp)
    if (other != nullptr && other != collider) world.ignoreCollision(*collider, *other, true);
}

}  // namespace Morn::Tactics
