/*
 * Writes the step count as text and refreshes it from the stepper's before-physics phase, being
 * registered as a service only while enabled.
 */
#include "simulation/stepper/debug/physics_stepper_step_text.h"

namespace Vt::GameSDK::ConsistentPhysics {

void PhysicsStepperStepText::reflect(engine::TypeBuilder<PhysicsStepperStepText>& t) {
  t.field("SourceName", static_cast<std::string PhysicsStepperStepText::*>(&PhysicsStepperStepText::SourceName));
}

std::string PhysicsStepperStepText::getText() { return std::to_string(PhysicsStepper::step()); }

// The stepper counts a step after both phases, so the text shows 0 during the first step and 1
// during the second.
IConsistentPhysicsService::Action PhysicsStepperStepText::beforePhysics2D() const {
  return [self = const_cast<PhysicsStepperStepText*>(this)] { self->updateText(); };
}

void PhysicsStepperStepText::onEnableEx() {
  Essentials::UIText<PhysicsStepper>::onEnableEx();
  PhysicsStepper::registerConsistentService(this);
}

void PhysicsStepperStepText::onDisableEx() {
  Essentials::UIText<PhysicsStepper>::onDisableEx();
  PhysicsStepper::unRegisterConsistentService(this);
}

}  // namespace Vt::GameSDK::ConsistentPhysics
