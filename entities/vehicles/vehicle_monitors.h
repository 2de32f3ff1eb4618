// Debug read-outs of a vehicle in the cheat menu: the base finds the vehicle among its object's
// parents; the axle monitor shows the last impulse its wheel's zone passed on, the velocity
// monitor the speed along the vehicle's facing. They never act on the simulation.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "entities/vehicles/axle_damage_zone.h"
#include "entities/vehicles/vehicle.h"

namespace Morn::Entities::Vehicle {

class VehicleMonitor : public engine::HostBehaviour {
  ENGINE_TYPE(VehicleMonitor, "Morn.Entities.Vehicle.VehicleMonitor", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<VehicleMonitor>& t);

  VehicleMonitor() = default;
  VehicleMonitor(const VehicleMonitor& o) : engine::HostBehaviour(o) {}

  [[nodiscard]] Vehicle* vehicle() const { return vehicle_.get(); }

 protected:
  void onCreate() override { vehicle_ = sceneObject().getComponentInParent<Vehicle>(true); }

 private:
  engine::Ref<Vehicle> vehicle_;
};

class DebugAxleMonitor : public VehicleMonitor {
  ENGINE_TYPE(DebugAxleMonitor, "Morn.Entities.Vehicle.DebugAxleMonitor", VehicleMonitor)

 public:
  static void reflect(engine::TypeBuilder<DebugAxleMonitor>& t);

  DebugAxleMonitor() = default;
  DebugAxleMonitor(const DebugAxleMonitor& o) : VehicleMonitor(o) {}

  [[nodiscard]] float lastImpulse() const { return lastImpulse_; }
  [[nodiscard]] int impulseCount() const { return impulseCount_; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void impulseApplied(float impulse, engine::Vec2 position);

  engine::Ref<AxleDamageZone> zone_;
  bool subscribed_ = false;
  float lastImpulse_ = 0.0f;
  int impulseCount_ = 0;
};

class DebugVehicleVelocityMonitor : public VehicleMonitor {
  ENGINE_TYPE(DebugVehicleVelocityMonitor, "Morn.Entities.Vehicle.DebugVehicleVelocityMonitor", VehicleMonitor)

 public:
  static void reflect(engine::TypeBuilder<DebugVehicleVelocityMonitor>& t);

  DebugVehicleVelocityMonitor() = default;
  DebugVehicleVelocityMonitor(const DebugVehicleVelocityMonitor& o) : VehicleMonitor(o) {}

  // The main body's velocity along the vehicle's facing (negative: rolling back).
  [[nodiscard]] float forwardSpeed() const;
};

}  // namespace Morn::Entities::Vehicle
