/*
 * Checks damage in two steps, first its size and then its kind, before breaking the link.
 */
#include "entities/humanoid/damage/damage_zone_vidade_link.h"

namespace Morn::Entities::Humanoid {

void DamageZone_VidadeLink::reflect(engine::TypeBuilder<DamageZone_VidadeLink>& t) {
  t.field("vidadeLink", &DamageZone_VidadeLink::vidadeLink);
  t.field("damageThreshold", &DamageZone_VidadeLink::damageThreshold);
}

void DamageZone_VidadeLink::applyDamage(const DamageImpact& impact) {
  if (impact.damage > damageThreshold) applyCriticalDamage(impact.position, impact.origin, impact.sourceType);
}

void DamageZone_VidadeLink::applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) {
  (void)position, (void)origin;
  // The sensor handler tags its hits Direct, so they stop here even above the threshold;
  // applyExplosion tags its damage Indirect. A direct call with Indirect skips the threshold and
  // breaks the link.
  if (sourceType != Type::Indirect || !vidadeLink) return;
  vidadeLink->breakLink({0.0f, 0.0f}, {0.0f, 0.0f});
}

engine::RigidBody2D* DamageZone_VidadeLink::getRigidbody(engine::Vec2 position) const {
  (void)position;
  return vidadeLink ? vidadeLink->rigidBody() : nullptr;
}

float DamageZone_VidadeLink::getDamageThreshold(engine::Vec2 position, Type sourceType) const {
  (void)position, (void)sourceType;
  return damageThreshold;
}

}  // namespace Morn::Entities::Humanoid
