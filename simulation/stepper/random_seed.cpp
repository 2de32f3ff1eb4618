/*
 * Puts the global random generator and the audio sequences back to their start on creation and,
 * while enabled, at the stepper states that begin or end a run.
 */
#include "simulation/stepper/random_seed.h"

#include "simulation/stepper/simulation_hooks.h"
#include "utils/random_helper.h"

namespace Vt::GameSDK::ConsistentPhysics {

void RandomSeed::reseed() {
  Essentials::Math::RandomHelper::initState(0);
  if (SimulationHooks::resetAudioSequences) SimulationHooks::resetAudioSequences();
}

void RandomSeed::onCreate() { reseed(); }

void RandomSeed::onEnable() {
  if (PhysicsStepper* s = PhysicsStepper::instance()) {
    s->SimulationStateChanged.add(this, &RandomSeed::onSimulationStateChanged);
    subscribed_ = true;
  }
}

void RandomSeed::onDisable() {
  // Asks for the stepper only while one still exists, as it may be gone before this component.
  if (subscribed_ && PhysicsStepper::doesSingletonInstanceExist())
    PhysicsStepper::instance()->SimulationStateChanged.remove(this, &RandomSeed::onSimulationStateChanged);
  subscribed_ = false;
}

void RandomSeed::onSimulationStateChanged(PhysicsStepper::SimulationState state) {
  using S = PhysicsStepper::SimulationState;
  // Paused and Resumed are left out, since reseeding there would make a paused run repeat random
  // numbers it had already drawn.
  if (state == S::Stopped || state == S::Started || state == S::RestartRequest || state == S::Restarted) reseed();
}

}  // namespace Vt::GameSDK::ConsistentPhysics
