/*
 * Compares each damage with one threshold, wherever it lands, and marks the whole zone dead when
 * it is exceeded. Impulses are remembered and, when manual, passed on to the body.
 */
#include "entities/humanoid/damage/damage_zone_simple.h"

#include "engine/core/scene_object.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"

namespace Morn::Entities::Humanoid {

void DamageZone_Simple::reflect(engine::TypeBuilder<DamageZone_Simple>& t) {
  t.field("damageThreshold", &DamageZone_Simple::damageThreshold);
  t.field("searchRigidbodyInChilds", &DamageZone_Simple::searchRigidbodyInChilds);
  t.field("rigidbody", &DamageZone_Simple::rigidbody);
}

void DamageZone_Simple::registerSceneMembers() {
  Vt::Serializer::SceneMembers::add<DamageZone_Simple>().data(Vt::Serializer::SceneFieldIds::DamageZone_Simple::damageThreshold, "damageThreshold", &DamageZone_Simple::damageThreshold);
}

void DamageZone_Simple::onCreate() {
  // A body assigned beforehand is kept; the search only fills an empty reference.
  if (searchRigidbodyInChilds && !rigidbody) rigidbody = sceneObject().getComponentInChildren<engine::RigidBody2D>(true);
}

void DamageZone_Simple::applyImpulse(const ImpulseImpact& impact) {
  const engine::Vec2 v = impact.direction * impact.impulse;
  // Recorded for collisions too. Callers that apply the impulse before the damage thus let a
  // Destroyed listener read the push of the fatal hit.
  LastImpulse = {v.x, v.y, 0.0f};
  LastImpulseOrigin = impact.origin;
  if (impact.origin == Origin::Manually && rigidbody)
    rigidbody->addForceAtPosition(v, impact.position, engine::ForceMode2D::Impulse);
}

void DamageZone_Simple::applyDamage(const DamageImpact& impact) {
  // Strictly above, and nothing adds up: at the default 100, a hit of exactly 100 or two hits of
  // 60 leave the prop alive.
  if (impact.damage > damageThreshold) applyCriticalDamage(impact.position, impact.origin, impact.sourceType);
}

void DamageZone_Simple::applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) {
  (void)position, (void)origin, (void)sourceType;
  setAlive(false);
}

engine::RigidBody2D* DamageZone_Simple::getRigidbody(engine::Vec2 position) const {
  (void)position;
  return rigidbody.get();
}

float DamageZone_Simple::getDamageThreshold(engine::Vec2 position, Type sourceType) const {
  (void)position, (void)sourceType;
  return damageThreshold;
}

}  // namespace Morn::Entities::Humanoid
