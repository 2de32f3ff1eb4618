/*
 * Sets a flag that the stepper's onFixedStep consumes once the run is initialized, adding one
 * step's worth of time and switching debugPause on.
 */
#include "simulation/stepper/debug/physics_stepper_debug_step_button.h"

namespace Vt::GameSDK::ConsistentPhysics {

void PhysicsStepperDebugStepButton::reflect(engine::TypeBuilder<PhysicsStepperDebugStepButton>& t) {
  t.field("SourceName", static_cast<std::string PhysicsStepperDebugStepButton::*>(&PhysicsStepperDebugStepButton::SourceName));
}

void PhysicsStepperDebugStepButton::onClicked() {
  if (PhysicsStepper* s = Source.get()) s->debugStep = true;
}

}  // namespace Vt::GameSDK::ConsistentPhysics
