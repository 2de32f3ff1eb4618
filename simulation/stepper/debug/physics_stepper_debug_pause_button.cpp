/*
 * Flips the stepper's debugPause flag, which keeps onFixedStep from adding time while the
 * simulation state stays as it is; without a source, a click does nothing.
 */
#include "simulation/stepper/debug/physics_stepper_debug_pause_button.h"

namespace Vt::GameSDK::ConsistentPhysics {

void PhysicsStepperDebugPauseButton::reflect(engine::TypeBuilder<PhysicsStepperDebugPauseButton>& t) {
  t.field("SourceName", static_cast<std::string PhysicsStepperDebugPauseButton::*>(&PhysicsStepperDebugPauseButton::SourceName));
}

void PhysicsStepperDebugPauseButton::onClicked() {
  if (PhysicsStepper* s = Source.get()) s->debugPause = !s->debugPause;
}

}  // namespace Vt::GameSDK::ConsistentPhysics
