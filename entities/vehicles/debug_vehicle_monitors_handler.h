// The step service of the vehicle monitors (before each physics step, at the monitors' order).
// Its step does nothing: the monitors read their values when the cheat menu draws them.
#pragma once
#include <vector>

#include "entities/registry/physics_components_handler.h"
#include "entities/vehicles/vehicle_monitors.h"

namespace Morn::Entities::Vehicle {

class DebugVehicleMonitorsHandler : public APhysicsComponentsHandler<DebugVehicleMonitorsHandler, VehicleMonitor> {
  ENGINE_TYPE(DebugVehicleMonitorsHandler, "Morn.Entities.Vehicle.DebugVehicleMonitorsHandler",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  DebugVehicleMonitorsHandler() : handle_([] {}) {}
  DebugVehicleMonitorsHandler(const DebugVehicleMonitorsHandler& o) : APhysicsComponentsHandler(o), handle_([] {}) {}

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::VehiclesMonitor);
  }
  Action beforePhysics2D() const override { return handle_; }

  void Register(VehicleMonitor* monitor) override;
  void Unregister(VehicleMonitor* monitor) override;
  [[nodiscard]] const std::vector<VehicleMonitor*>& monitors() const { return monitors_; }

 private:
  std::vector<VehicleMonitor*> monitors_;
  Action handle_;
};

}  // namespace Morn::Entities::Vehicle
