/*
 * Resolves a shot at the effect step of the interaction. performInteraction reads the aim vector
 * from the decision, places the optional effect at the interaction point and then calls shoot with
 * the interacting entity as the shooter. shoot makes one raycast and walks the hits from near to
 * far, carrying a damage budget that shrinks with each damage zone it goes through. The walk ends
 * when the budget is used up, when a hit has no damage zone, or when the hits run out. The two hit
 * lists are members that keep their storage between shots, so each shot starts by clearing them.
 */
#include "tactics/actions/waypoint_action_shoot.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/quat.h"
#include "engine/core/transform.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/damage/damage_zone_vidade_link.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/spawning/global_entity_instantiator.h"

namespace Morn::Tactics {

using Entities::Humanoid::ADamageZone;
using Entities::Humanoid::DamageZone_VidadeLink;
using Entities::Humanoid::PhysicsEntity_Humanoid;
using Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene;
using Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator;
using Vt::GameSDK::ConsistentPhysics::InstantiateSettings;

void WaypointActionInteractable_Shoot::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::WaypointActionInteractable_Shoot;
  using T = WaypointActionInteractable_Shoot;
  Vt::Serializer::SceneMembers::add<T>()
      .data(ids::shootThroughDamage, "shootThroughDamage", &T::shootThroughDamage)
      .data(ids::impulseMultiplier, "impulseMultiplier", &T::impulseMultiplier)
      .data(ids::_minAngle, "_minAngle", &T::_minAngle)
      .data(ids::_maxAngle, "_maxAngle", &T::_maxAngle)
      .data(ids::_maxDistance, "_maxDistance", &T::_maxDistance)
      .refID(Vt::Serializer::SceneFieldIds::AWaypointAction::RefID);
}

void WaypointActionInteractable_Shoot::performInteraction(Interactor& interactor) {
  const engine::Vec2 d = parseDecisionData(interactor.decisionData);
  const engine::Vec2 o = interactionPoint();
  if (engine::SceneObject* effect = effectPrefab.get()) {
    // Without an entity the effect is placed at depth 0.
    const float z = interactor.Entity ? interactor.Entity->visualPositionZ() : 0.0f;
    InstantiateSettings settings;
    settings.activation = Vt::Essentials::ActivationType::AlwaysActivate;
    engine::SceneObject& made = GlobalEntityInstantiator::instantiateObject(*effect, std::string("Effects"), settings);
    made.transform().setPosition(engine::Vec3(o.x, o.y, z));
    // A zero vector has no angle, so the effect then keeps the rotation it was made with. An aim
    // of (0, 1) turns it by 90 degrees.
    if (d.x != 0.0f || d.y != 0.0f)
      made.transform().setRotation(engine::Quat::euler(0.0f, 0.0f, std::atan2(d.y, d.x) * 57.29577951f));
  }
  shoot(o, d, interactor.Entity.get());
}

void WaypointActionInteractable_Shoot::shoot(engine::Vec2 origin, engine::Vec2 direction,
                                             const PhysicsEntity_Humanoid* shooter) {
  // results is static and shared by all instances, while hitDamageZones belongs to this one; both
  // still hold the previous shot's entries here.
  hitDamageZones.clear();
  results.clear();
  engine::PhysicsWorld2D* world = ConsistentPhysicsScene::physicsContextScenePhysics();
  // The world of this action's own scene is used when there is no physics context scene.
  if (world == nullptr) world = &engine::PhysicsWorld2D::of(sceneObject());
  engine::ContactFilter2D filter;
  filter.useTriggers = false;
  filter.setLayerMask(raycastLayerMask);
  // Sorted nearest first by the world.
  world->raycast(origin, direction, static_cast<float>(_maxDistance), filter, results);

  float remaining = shootThroughDamage;
  for (const engine::RayHit2D& hit : results) {
    engine::RigidBody2D* body = hit.rigidbody;
    // Hits on bodies whose object is inactive neither stop the shot nor use up damage.
    if (body != nullptr && !body->sceneObject().activeInHierarchy()) continue;
    ADamageZone* zone = body != nullptr ? body->sceneObject().getComponentInParent<ADamageZone>(true) : nullptr;
    // Taken from the damage still left, so later hits are pushed less. With the defaults the first
    // zone gets 4000 * 0.01 = 40; if its threshold is 1500, the next gets 2500 * 0.01 = 25.
    const float impulse = remaining * impulseMultiplier;
    // A hit without a zone, or without a body at all, is the end of the path. A body there still
    // receives the push before the shot stops.
    if (zone == nullptr) {
      if (body != nullptr) body->addForceAtPosition(direction * impulse, hit.point, engine::ForceMode2D::Impulse);
      return;
    }
    PhysicsEntity_Humanoid* humanoid = zone->sceneObject().getComponentInParent<PhysicsEntity_Humanoid>(true);
    // The null test matters: a zone outside any humanoid must still be hit when shooter is null
    // too.
    if (humanoid != nullptr && humanoid == shooter) continue;
    // One zone can be hit through several colliders; it takes damage and lowers the budget only
    // once per shot.
    if (std::find(hitDamageZones.begin(), hitDamageZones.end(), zone) != hitDamageZones.end()) continue;
    if (playImpactSound) playImpactSound(humanoid != nullptr ? humanoidImpactAudioItem : otherImpactAudioItem, hit.point);
    // Shots pass through bridge links without effect and without losing damage.
    if (dynamic_cast<DamageZone_VidadeLink*>(zone) != nullptr) continue;
    hitDamageZones.push_back(zone);
    zone->applyImpulse({hit.point, direction, impulse, ADamageZone::Origin::Manually, ADamageZone::Type::Direct, nullptr});
    zone->applyDamage({hit.point, direction, remaining, ADamageZone::Origin::Manually, ADamageZone::Type::Direct});
    const float threshold = zone->getDamageThreshold(hit.point, ADamageZone::Type::Direct);
    zone->debugValues(hit.point, direction, impulse, ADamageZone::Origin::Manually, -1.0f, 0.0f);
    // The zone was given the whole remaining damage; its threshold is what the shot loses by
    // passing through. Thresholds of 1500 and 2500 use up 4000, so the second zone is the last one
    // hit.
    remaining -= threshold;
    if (remaining <= 0.0f) return;
  }
}

}  // namespace Morn::Tactics
