// Debug button that asks the stepper for one single step (the stepper stays paused after it).
#pragma once
#include "framework/ui/buttons/vt_button.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK::ConsistentPhysics {

class PhysicsStepperDebugStepButton final : public Essentials::VtButton<PhysicsStepper> {
  ENGINE_TYPE(PhysicsStepperDebugStepButton, "Vt.GameSDK.ConsistentPhysics.PhysicsStepperDebugStepButton",
              Essentials::VtButton<>)

 public:
  static void reflect(engine::TypeBuilder<PhysicsStepperDebugStepButton>& t);
  PhysicsStepper* stepper() const { return Source.get(); }

 protected:
  void onClicked() override;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
