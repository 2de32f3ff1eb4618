/*
 * Measures an object's age in physics steps from the step in which it was enabled and reports when
 * it is due; the handler it registers with does the destroying. Enabling restarts the count and
 * clears both flags, disabling makes it due at once, and destruction takes it off the handler's
 * list.
 */
#include "entities/timers/consistent_destroy_in_seconds.h"

#include "entities/timers/consistent_destroy_in_seconds_handler.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

void ConsistentDestroyInSeconds::reflect(engine::TypeBuilder<ConsistentDestroyInSeconds>& t) {
  t.field("seconds", &ConsistentDestroyInSeconds::seconds);
}

void ConsistentDestroyInSeconds::onEnable() {
  requiresImmediateDestruction_ = false;
  isDestroyed_ = false;
  startStep_ = PhysicsStepper::step();
  if (ConsistentDestroyInSecondsHandler* handler = ConsistentDestroyInSecondsHandler::instance()) handler->Register(this);
}

void ConsistentDestroyInSeconds::onDisable() {
  if (!isDestroyed_) requiresImmediateDestruction_ = true;
}

void ConsistentDestroyInSeconds::onDestroy() {
  isDestroyed_ = true;
  // The list holds plain pointers: leave it before the component's memory goes.
  if (ConsistentDestroyInSecondsHandler::doesSingletonInstanceExist())
    ConsistentDestroyInSecondsHandler::instance()->forget(this);
}

bool ConsistentDestroyInSeconds::requiresDestruction() const {
  if (isDestroyed_) return false;
  if (requiresImmediateDestruction_) return true;
  // Whole steps times the step length: with steps of 0.25 s and seconds = 1 it is due 4 steps
  // after enabling.
  return static_cast<float>(PhysicsStepper::step() - startStep_) * PhysicsStepper::deltaTime() >= seconds;
}

}  // namespace Morn::Entities
