/*
 * Turns an explosion into the zone's two virtual hit calls, impulse before damage, and guards the
 * change from alive to dead.
 */
#include "entities/humanoid/damage/damage_zone.h"

#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities::Humanoid {

void ADamageZone::reflect(engine::TypeBuilder<ADamageZone>& t) {
  t.notAddable();
  // The field itself: a restore revives without an event.
  Vt::Snapshots::snapshotField(t, "_alive", &ADamageZone::_alive);
}

void ADamageZone::applyExplosion(const Explosives::ExplosionImpact& impact) {
  applyImpulse({impact.position, impact.direction, impact.impulse, Origin::Manually, Type::Indirect, nullptr});
  applyDamage({impact.closestPoint, impact.direction, impact.damage, Origin::Manually, Type::Indirect});
}

void ADamageZone::setAlive(bool value) {
  const bool was = _alive;
  // Stored before the event, so listeners already find _alive false; a repeated false raises
  // nothing.
  _alive = value;
  if (was && !value) Destroyed();
}

}  // namespace Morn::Entities::Humanoid
