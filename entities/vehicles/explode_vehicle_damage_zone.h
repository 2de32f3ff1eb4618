// A timed explosion of a vehicle's body: a fixed simulated time after it is enabled.
#pragma once
#include "engine/core/ref.h"
#include "entities/timers/timer.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Vehicle {

// Acts as a timer whose expiry blows up a vehicle's body. It keeps no fired flag of its own:
// trigger() calls the zone's explode(), which sets the exploded state that hasTriggered() then
// reads, so resetting or restoring the zone also decides whether this timer counts as done.
class ExplodeVehicleDamageZone : public Vt::Snapshots::ASnapshotComponent, public ITimer {
  ENGINE_TYPE(ExplodeVehicleDamageZone, "Morn.Entities.Vehicle.ExplodeVehicleDamageZone",
              Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<ExplodeVehicleDamageZone>& t);

  ExplodeVehicleDamageZone() = default;
  // Only the configured delay is copied; the copy starts with detonationTime at 0 and no zone.
  ExplodeVehicleDamageZone(const ExplodeVehicleDamageZone& o) : Vt::Snapshots::ASnapshotComponent(o), time(o.time) {}

  // Without a zone there is nothing to blow up, so the timer reports itself as already done.
  [[nodiscard]] bool hasTriggered() const override { return !vehicleDamageZone_ || vehicleDamageZone_->isExploded(); }
  [[nodiscard]] float endTime() const override { return detonationTime; }
  void trigger() override {
    if (vehicleDamageZone_) vehicleDamageZone_->explode();
  }

  // Simulated seconds from enabling to the explosion.
  float time = 1.0f;
  float detonationTime = 0.0f;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Ref<VehicleDamageZone> vehicleDamageZone_;
};

}  // namespace Morn::Entities::Vehicle
