// Shows the stepper's `Step`; as a simulation service at order 0 it refreshes itself before
// every physics advance, so the number follows the run step by step.
#pragma once
#include <string>

#include "framework/ui/texts/ui_text.h"
#include "simulation/stepper/consistent_physics_service.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK::ConsistentPhysics {

class PhysicsStepperStepText final : public Essentials::UIText<PhysicsStepper>, public IConsistentPhysicsService {
  ENGINE_TYPE(PhysicsStepperStepText, "Vt.GameSDK.ConsistentPhysics.PhysicsStepperStepText", Essentials::UIText<>)

 public:
  static void reflect(engine::TypeBuilder<PhysicsStepperStepText>& t);

  std::string getText() override;

  int32_t order() const override { return 0; }
  Action beforePhysics2D() const override;

 protected:
  void onEnableEx() override;
  void onDisableEx() override;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
