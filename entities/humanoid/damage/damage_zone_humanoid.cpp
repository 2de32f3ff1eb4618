/*
 * Sends each hit to the body part that the mapping gives for its position, and derives alive()
 * from the parts instead of _alive. Without a mapping, hits have no effect and the zone counts as
 * alive.
 */
#include "entities/humanoid/damage/damage_zone_humanoid.h"

namespace Morn::Entities::Humanoid {

void DamageZone_Humanoid::reflect(engine::TypeBuilder<DamageZone_Humanoid>& t) {
  t.field("bodyPartsMapping", &DamageZone_Humanoid::bodyPartsMapping);
}

BodyPart* DamageZone_Humanoid::mappedPart(engine::Vec2 position) const {
  if (!bodyPartsMapping) return nullptr;
  const BodyParts::BodyPartConfig* c = bodyPartsMapping->getMappedBodyPartConfig(position);
  return c ? c->bodyPart() : nullptr;
}

bool DamageZone_Humanoid::alive() const {
  BodyParts* parts = bodyPartsMapping ? bodyPartsMapping->bodyParts() : nullptr;
  return !parts || !parts->anyBodyPartDestroyed();
}

void DamageZone_Humanoid::applyImpulse(const ImpulseImpact& impact) {
  // Only manual impulses push the body: the solver has already applied a collision's, and adding
  // it again would double it. The part is told of both kinds.
  if (impact.origin == Origin::Manually)
    if (engine::RigidBody2D* body = getRigidbody(impact.position))
      body->addForceAtPosition(impact.direction * impact.impulse, impact.position, engine::ForceMode2D::Impulse);
  if (BodyPart* part = mappedPart(impact.position)) part->impact(impact.impulse, impact.direction);
}

void DamageZone_Humanoid::applyDamage(const DamageImpact& impact) {
  // The amount plays no role for a manual hit: even damage 0 destroys the part. Collision damage
  // is left for the part to weigh.
  if (impact.origin != Origin::Physics) {
    applyCriticalDamage(impact.position, impact.origin, impact.sourceType);
    return;
  }
  if (BodyPart* part = mappedPart(impact.position)) part->damage(impact.damage, impact.direction);
}

void DamageZone_Humanoid::applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) {
  (void)origin, (void)sourceType;
  if (BodyPart* part = mappedPart(position)) part->setDestroyed(true);
}

engine::RigidBody2D* DamageZone_Humanoid::getRigidbody(engine::Vec2 position) const {
  return bodyPartsMapping ? bodyPartsMapping->getMappedRigidbody(position) : nullptr;
}

float DamageZone_Humanoid::getDamageThreshold(engine::Vec2 position, Type sourceType) const {
  (void)sourceType;
  const BodyPart* part = mappedPart(position);
  // No part at the position gives 0, the same as a part whose threshold is 0.
  return part ? part->getDestructionDamageThreshold() : 0.0f;
}

}  // namespace Morn::Entities::Humanoid
