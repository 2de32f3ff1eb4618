/*
 * Sets visibility from the vehicle's engine state on a service change; without a source it adds
 * nothing to the base's handling.
 */
#include "entities/vehicles/is_engine_destroyed_visibility.h"

void IsEngineDestroyedVisibility::onServiceChanged() {
  Vt::Essentials::Visibility<Morn::Entities::Vehicle::Vehicle>::onServiceChanged();
  if (!Source) return;
  setVisible(Source->isEngineDestroyed());
}
