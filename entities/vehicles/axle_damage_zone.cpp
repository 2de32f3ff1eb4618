/*
 * Raises an event for every impulse on the wheel; without a rigidbody the push is left out but the
 * event still fires.
 */
#include "entities/vehicles/axle_damage_zone.h"

namespace Morn::Entities::Vehicle {

void AxleDamageZone::applyImpulse(const ImpulseImpact& impact) {
  if (impact.origin == Origin::Manually && rigidbody_)
    rigidbody_->addForceAtPosition(impact.direction * impact.impulse, impact.position, engine::ForceMode2D::Impulse);
  ImpulseApplied(impact.impulse, impact.position);
}

}  // namespace Morn::Entities::Vehicle
