/*
 * Keeps a list of vehicles free of null and duplicate entries and, each time handle() runs,
 * updates their motors in the order they were registered.
 */
#include "entities/vehicles/vehicles_handler.h"

#include <algorithm>

namespace Morn::Entities::Vehicle {

void VehiclesHandler::reflect(engine::TypeBuilder<VehiclesHandler>& t) {
  t.field("brakingMaterial", &VehiclesHandler::brakingMaterial);
}

void VehiclesHandler::Register(Vehicle* vehicle) {
  if (!vehicle || std::find(vehicles_.begin(), vehicles_.end(), vehicle) != vehicles_.end()) return;
  vehicles_.push_back(vehicle);
}

void VehiclesHandler::Unregister(Vehicle* vehicle) {
  auto it = std::find(vehicles_.begin(), vehicles_.end(), vehicle);
  if (it != vehicles_.end()) vehicles_.erase(it);
}

void VehiclesHandler::handle() {
  // The size is read again on every pass, so a vehicle registered during updateMotors() is still
  // reached.
  for (std::size_t i = 0; i < vehicles_.size(); ++i) vehicles_[i]->updateMotors();
}

}  // namespace Morn::Entities::Vehicle
