/*
 * Watches the state manager's layer changes and answers a pause entered at physics step 0 by
 * returning to the simulate state. The change handler only raises a flag, and the late-frame
 * callback consumes it, so the state is not switched from inside the notification. Subscribing
 * needs the manager that awakeEx requests.
 */
#include "levels/play/auto_unpause_simulation_when_paused_in_step0.h"

#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK::Levels {

engine::Routine AutoUnpauseSimulationWhenPausedInStep0::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(stateManager, {}, false, true, false)};
}

void AutoUnpauseSimulationWhenPausedInStep0::onEnableEx() {
  if (!stateManager || subscribed_) return;
  stateManager->subscribeLayerStateChanged<&AutoUnpauseSimulationWhenPausedInStep0::onLayerStateChanged>(this);
  subscribed_ = true;
}

void AutoUnpauseSimulationWhenPausedInStep0::onDisableEx() {
  if (!stateManager || !subscribed_) return;
  stateManager->unsubscribeLayerStateChanged<&AutoUnpauseSimulationWhenPausedInStep0::onLayerStateChanged>(this);
  subscribed_ = false;
}

void AutoUnpauseSimulationWhenPausedInStep0::onLayerStateChanged(const Essentials::LayerStateTransition& t) {
  if (ConsistentPhysics::PhysicsStepper::step() != 0) {
    shouldUnpause_ = false;
    return;
  }
  // Each transition at step 0 overwrites the flag, so one to another state or layer withdraws it.
  shouldUnpause_ = t.Layer == pauseState.Layer && t.StateTo == pauseState.State;
}

void AutoUnpauseSimulationWhenPausedInStep0::onLateFrame() {
  if (!shouldUnpause_) return;
  shouldUnpause_ = false;
  // The pause may have been left since the flag was raised, so it is checked again.
  if (stateManager && stateManager->isSet(pauseState)) stateManager->set(simulateState);
}

}  // namespace Vt::GameSDK::Levels
