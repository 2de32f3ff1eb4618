// Debug button that pauses a running simulation, or lets it run again, on each click.
#pragma once
#include "framework/ui/buttons/vt_button.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK::ConsistentPhysics {

class PhysicsStepperDebugPauseButton final : public Essentials::VtButton<PhysicsStepper> {
  ENGINE_TYPE(PhysicsStepperDebugPauseButton, "Vt.GameSDK.ConsistentPhysics.PhysicsStepperDebugPauseButton",
              Essentials::VtButton<>)

 public:
  static void reflect(engine::TypeBuilder<PhysicsStepperDebugPauseButton>& t);
  PhysicsStepper* stepper() const { return Source.get(); }

 protected:
  void onClicked() override;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
