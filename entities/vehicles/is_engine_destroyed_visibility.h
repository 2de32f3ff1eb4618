// Shows its children exactly while its vehicle's engine is destroyed (smoke, a broken engine).
#pragma once
#include "entities/vehicles/vehicle.h"
#include "framework/ui/visibility/visibility.h"

class IsEngineDestroyedVisibility : public Vt::Essentials::Visibility<Morn::Entities::Vehicle::Vehicle> {
  ENGINE_TYPE(IsEngineDestroyedVisibility, "IsEngineDestroyedVisibility",
              Vt::Essentials::Visibility<Morn::Entities::Vehicle::Vehicle>)

 public:
  static void reflect(engine::TypeBuilder<IsEngineDestroyedVisibility>& t) { reflectSourceNames(t); }

 protected:
  void onServiceChanged() override;
};
