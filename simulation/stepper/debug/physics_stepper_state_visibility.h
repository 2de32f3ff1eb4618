// Shows its children while the stepper's current state is one of `visibleOn`.
#pragma once
#include <vector>

#include "framework/ui/visibility/visibility.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK::ConsistentPhysics {

class PhysicsStepperStateVisibility final : public Essentials::Visibility<PhysicsStepper> {
  ENGINE_TYPE(PhysicsStepperStateVisibility, "Vt.GameSDK.ConsistentPhysics.PhysicsStepperStateVisibility",
              Essentials::Visibility<>)

 public:
  std::vector<PhysicsStepper::SimulationState> visibleOn;

  static void reflect(engine::TypeBuilder<PhysicsStepperStateVisibility>& t);

 protected:
  void onServiceChanged() override;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
