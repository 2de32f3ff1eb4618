// Lets a vehicle's loose bar jiggle only once the vehicle is damaged enough: the bar component
// is enabled exactly while the body's accumulated damage is at least `threshold`.
#pragma once
#include "entities/hinge_bars/vehicle_jiggle_hinge_bar.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "framework/lookup/typed_initialization_behaviour.h"

namespace Morn::Entities::HingeBars {

class AccumulatedDamageJiggleHingeBar
    : public Vt::Essentials::InitializationBehaviour<Vehicle::VehicleDamageZone, VehicleJiggleHingeBar> {
  ENGINE_TYPE(AccumulatedDamageJiggleHingeBar, "Morn.Entities.HingeBars.AccumulatedDamageJiggleHingeBar",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<AccumulatedDamageJiggleHingeBar>& t);
  AccumulatedDamageJiggleHingeBar() = default;
  AccumulatedDamageJiggleHingeBar(const AccumulatedDamageJiggleHingeBar& o)
      : Vt::Essentials::InitializationBehaviour<Vehicle::VehicleDamageZone, VehicleJiggleHingeBar>(o),
        threshold(o.threshold) {}

  int32_t threshold = 0;

  // The bar follows the zone's damage now.
  void refresh();

 protected:
  // The zone is only known once start-up found it.
  void onEnableEx() override { subscribe(); }
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void subscribe();
  engine::Ref<Vehicle::VehicleDamageZone> subscribedZone_;
};

}  // namespace Morn::Entities::HingeBars
