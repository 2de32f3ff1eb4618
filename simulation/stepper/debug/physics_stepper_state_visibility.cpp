/*
 * Compares the stepper's current state with a configured list whenever the base class reports a
 * service change, and shows or hides accordingly.
 */
#include "simulation/stepper/debug/physics_stepper_state_visibility.h"

#include <algorithm>

namespace Vt::GameSDK::ConsistentPhysics {

void PhysicsStepperStateVisibility::reflect(engine::TypeBuilder<PhysicsStepperStateVisibility>& t) {
  Essentials::reflectSourceNames(t);
  t.field("visibleOn", &PhysicsStepperStateVisibility::visibleOn);
}

void PhysicsStepperStateVisibility::onServiceChanged() {
  Essentials::Visibility<PhysicsStepper>::onServiceChanged();
  const PhysicsStepper* s = Source.get();
  if (!s) return;  // nothing to decide on without the stepper
  const PhysicsStepper::SimulationState state = s->currentSimulationState();
  // An empty visibleOn hides in every state.
  setVisible(std::find(visibleOn.begin(), visibleOn.end(), state) != visibleOn.end());
}

}  // namespace Vt::GameSDK::ConsistentPhysics
