/*
 * Keeps the registered monitors as plain pointers in registration order, without nulls or
 * duplicates; unregistering one that is not listed does nothing.
 */
#include "entities/vehicles/debug_vehicle_monitors_handler.h"

#include <algorithm>

namespace Morn::Entities::Vehicle {

void DebugVehicleMonitorsHandler::Register(VehicleMonitor* monitor) {
  if (monitor && std::find(monitors_.begin(), monitors_.end(), monitor) == monitors_.end()) monitors_.push_back(monitor);
}

void DebugVehicleMonitorsHandler::Unregister(VehicleMonitor* monitor) {
  auto it = std::find(monitors_.begin(), monitors_.end(), monitor);
  if (it != monitors_.end()) monitors_.erase(it);
}

}  // namespace Morn::Entities::Vehicle
