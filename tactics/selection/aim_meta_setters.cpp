/*
 * Gives a throw's handle move as a launch velocity, reading the speed limits from the action on
 * each call.
 */
#include "tactics/selection/aim_meta_setters.h"

#include "tactics/selection/aim_meta.h"

namespace Morn::Tactics {

engine::Vec2 ThrowActionWaypointSlotMetaDataSetter::valueOf(const WaypointActionInteractable_Throw& action,
                                                            engine::Vec2 direction, float distanceFract) const {
  return throwLaunchVelocity(direction, distanceFract, action.minSpeed(), action.maxSpeed());
}

}  // namespace Morn::Tactics
