/*
 * Turns fixed-step calls into whole simulation steps. Layer-state transitions decide whether
 * stepping is on and from which moment; onFixedStep then launches the asynchronous initialization,
 * and once that is done announces the pending state, adds up time and runs the steps that are due.
 * A step calls the registered services in ascending order, advances physics, and calls the
 * services again. Snapshot 0 ties runs together: it is taken at the first initialization, restored
 * at every initialization and again when the run stops. The service list must not change while it
 * is being walked.
 */
#include "simulation/stepper/physics_stepper.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/snapshots/component_snapshot_system.h"
#include "simulation/stepper/simulation_hooks.h"
#include "utils/veltane_profiling.h"

namespace Vt::GameSDK::ConsistentPhysics {

using Essentials::LayerStateTransition;
using Essentials::VeltaneProfiling;
using Snapshots::ComponentSnapshotSystem;

const std::vector<PhysicsStepper::SimulationState>& PhysicsStepper::startedSimulationStates() {
  // Paused and the restart states count as started; Invalid and Stopped do not.
  static const std::vector<SimulationState> states{SimulationState::Started,        SimulationState::Paused,
                                                   SimulationState::Resumed,        SimulationState::RestartRequest,
                                                   SimulationState::Restarted,      SimulationState::PreInitialize};
  return states;
}

const char* toString(PhysicsStepper::SimulationState state) {
  using S = PhysicsStepper::SimulationState;
  switch (state) {
    case S::Invalid: return "Invalid";
    case S::Stopped: return "Stopped";
    case S::Started: return "Started";
    case S::Paused: return "Paused";
    case S::Resumed: return "Resumed";
    case S::RestartRequest: return "RestartRequest";
    case S::Restarted: return "Restarted";
    case S::PreInitialize: return "PreInitialize";
  }
  return "?";
}

// Copies the settings only. Services, subscription, snapshots flags, step count and debug flags
// belong to the running original and start from their defaults.
PhysicsStepper::PhysicsStepper(const PhysicsStepper& o)
    : Essentials::SingletonInitializationBehaviour<PhysicsStepper>(o),
      Essentials::ILayerStateCallbackOrder(o),
      simulatePhysics(o.simulatePhysics),
      startDelay(o.startDelay),
      resumeDelay(o.resumeDelay),
      resetDelay(o.resetDelay),
      speed(o.speed),
      stateManagerName(o.stateManagerName),
      simulatingLayerStates(o.simulatingLayerStates),
      pauseLayerStates(o.pauseLayerStates),
      resetLayerStateTransitions(o.resetLayerStateTransitions) {}

// --- registry -------------------------------------------------------------------------------

void PhysicsStepper::registerConsistentService(IConsistentPhysicsService* service) {
  if (!service) return;
  PhysicsStepper* s = instance();
  if (!s) return;
  auto& list = s->consistentServices_;
  // A second registration of the same service is ignored, so it cannot run twice in a phase.
  if (std::find(list.begin(), list.end(), service) != list.end()) return;
  list.push_back(service);
  // The order is read here, so a later change of a service's order has no effect until the next
  // sort. Services with equal orders have no guaranteed sequence among themselves.
  std::sort(list.begin(), list.end(),
            [](const IConsistentPhysicsService* a, const IConsistentPhysicsService* b) { return a->order() < b->order(); });
  // Lets a loop over the list notice the change; see runPhase.
  ++s->servicesVersion_;
}

void PhysicsStepper::unRegisterConsistentService(IConsistentPhysicsService* service) {
  if (!doesSingletonInstanceExist()) return;
  PhysicsStepper* s = instance();
  auto& list = s->consistentServices_;
  auto it = std::find(list.begin(), list.end(), service);
  if (it == list.end()) return;
  list.erase(it);
  ++s->servicesVersion_;
}

int32_t PhysicsStepper::step() { return doesSingletonInstanceExist() ? instance()->_step : 0; }

float PhysicsStepper::deltaTime() { return engine::Time::fixedDeltaTime(); }

// Multiplied rather than summed, so rounding errors do not build up: with a delta of 0.02, step
// 150 gives 3 seconds.
float PhysicsStepper::time() { return deltaTime() * static_cast<float>(step()); }

bool PhysicsStepper::simulationStarted() {
  if (!doesSingletonInstanceExist()) return false;
  const PhysicsStepper* s = instance();
  // While a snapshot is being restored the simulation counts as not started, whatever the current
  // state says.
  if (s->restoringSnapshot_) return false;
  const auto& started = startedSimulationStates();
  return std::find(started.begin(), started.end(), s->_currentSimulationState) != started.end();
}

void PhysicsStepper::restoreSnapshot0(bool logMissingWarning) {
  restoringSnapshot_ = true;
  try {
    ComponentSnapshotSystem::restoreSnapshot(0, logMissingWarning);
  } catch (...) {
    // Cleared on failure too, otherwise simulationStarted would keep answering false.
    restoringSnapshot_ = false;
    throw;
  }
  restoringSnapshot_ = false;
}

// --- lifecycle ------------------------------------------------------------------------------

engine::Routine PhysicsStepper::awakeEx() {
  co_yield WaitAll{Essentials::SingletonInitializationBehaviour<PhysicsStepper>::awakeEx(),
                   getService(stateManager, stateManagerName, false, true, false)};
}

void PhysicsStepper::onEnableEx() {
  Essentials::SingletonInitializationBehaviour<PhysicsStepper>::onEnableEx();
  // The flag prevents a double subscription; without a state manager nothing is subscribed.
  if (stateManager && !subscribed_) {
    stateManager->subscribeLayerStateChanged<&PhysicsStepper::onLayerStateChanged>(this);
    subscribed_ = true;
  }
}

void PhysicsStepper::onDisableEx() {
  Essentials::SingletonInitializationBehaviour<PhysicsStepper>::onDisableEx();
  if (subscribed_ && stateManager) stateManager->unsubscribeLayerStateChanged<&PhysicsStepper::onLayerStateChanged>(this);
  subscribed_ = false;
  ComponentSnapshotSystem::clearSnapshots();
}

// --- states ---------------------------------------------------------------------------------

void PhysicsStepper::setCurrentSimulationState(SimulationState state) {
  if (state == _currentSimulationState) return;
  // Stored before the event fires, so listeners that ask the stepper already get the new state.
  _currentSimulationState = state;
  SimulationStateChanged(state);
  setChanged();
}

void PhysicsStepper::cancelInitialization() {
  if (initializeCancellationTokenSource) initializeCancellationTokenSource->cancel();
}

// Forgets the progress of the run but keeps the current state and snapshotInitialized, which the
// stop branch below and the next initialization still need.
void PhysicsStepper::invalidateSimulation() {
  stepping = false;
  simulationInitialized = false;
  cancelInitialization();
  startSimulationState = SimulationState::Invalid;
  _step = 0;
  timeAccumulated = 0.0f;
}

void PhysicsStepper::onLayerStateChanged(const LayerStateTransition& t) {
  const bool isReset = std::find(resetLayerStateTransitions.begin(), resetLayerStateTransitions.end(), t) !=
                       resetLayerStateTransitions.end();
  // Read before invalidateSimulation clears it, since it tells a restart from a first start.
  const bool wasStepping = stepping;
  if (isReset) invalidateSimulation();

  auto enters = [&t](const std::vector<Essentials::LayerState>& states) {
    for (const auto& s : states)
      if (t == LayerStateTransition::fromAnyToSpecific(s)) return true;
    return false;
  };
  const double now = engine::Time::realtimeSinceStartupAsDouble();

  if (enters(simulatingLayerStates)) {
    stepping = true;
    if (isReset && wasStepping) {
      // The request is announced at once, while Restarted waits in startSimulationState until the
      // delay has passed and initialization is done. At time 10 with a resetDelay of 0.5, nothing
      // steps before 10.5.
      startTime = now + resetDelay;
      setCurrentSimulationState(SimulationState::RestartRequest);
      startSimulationState = SimulationState::Restarted;
    } else if (simulationInitialized) {
      startTime = now + resumeDelay;
      startSimulationState = SimulationState::Resumed;
    } else {
      startTime = now + startDelay;
      startSimulationState = SimulationState::Started;
    }
  } else if (enters(pauseLayerStates)) {
    stepping = false;
    // An initialization still in flight would otherwise switch stepping back on during the pause.
    // As it never sets simulationInitialized, the next simulating state initializes afresh.
    cancelInitialization();
    if (_currentSimulationState != SimulationState::Stopped) setCurrentSimulationState(SimulationState::Paused);
  } else if (isReset && snapshotInitialized) {
    // Reached by a reset that enters neither a simulating nor a pause state. Clearing the flag
    // makes the next run take a new snapshot 0.
    snapshotInitialized = false;
    setCurrentSimulationState(SimulationState::Stopped);
    engine::Log::info("[PhysicsStepper] StopSimulation (Restoring Snapshot 0)", this);
    auto scope = VeltaneProfiling::profile("[PhysicsStepper] StopSimulation (Restoring Snapshot 0)");
    restoreSnapshot0(false);
  }
}

// --- stepping -------------------------------------------------------------------------------

void PhysicsStepper::onFixedStep() {
  if (!stepping) return;
  if (engine::Time::realtimeSinceStartupAsDouble() < startTime) return;

  if (!simulationInitialized) {
    // Off while the initialization is pending, so that later calls do not launch a second one;
    // initializeSimulation turns it on again.
    stepping = false;
    initializeCancellationTokenSource = std::make_unique<engine::CancellationTokenSource>();
    setCurrentSimulationState(SimulationState::PreInitialize);
    engine::detach(initializeSimulation(initializeCancellationTokenSource->token()), this);
    return;
  }

  if (startSimulationState != SimulationState::Invalid) {
    SimulationState pending = startSimulationState;
    // Cleared before the event, so a pending state set by a listener is not wiped afterwards.
    startSimulationState = SimulationState::Invalid;
    setCurrentSimulationState(pending);
  }

  if (debugStep) {
    debugStep = false;
    debugPause = true;
    // Adds a full step whatever the speed: a remainder of 0.4 becomes 1.4, one step runs, and 0.4
    // is left.
    timeAccumulated += 1.0f;
  } else if (!debugPause) {
    timeAccumulated += speed;
  }

  // Speed 0.25 gives one step in every fourth call. Speed 2.5 gives two steps and keeps 0.5, then
  // three in the next call.
  while (timeAccumulated >= 1.0f) {
    // A step may lead to a pause; the time left over then waits for the resume.
    if (!stepping) break;
    try {
      runOneStep();
    } catch (...) {
      // The failed step is tried again next time; without a cap a service that keeps
      // failing would pile up catch-up steps for the moment it recovers.
      timeAccumulated = std::min(timeAccumulated, 1.0f);
      throw;
    }
  }
}

void PhysicsStepper::runPhase(bool before) {
  auto phaseScope = VeltaneProfiling::profile(before ? "[PhysicsStepper] BeforePhysics" : "[PhysicsStepper] UpdateConsistent");
  const std::uint64_t version = servicesVersion_;
  for (std::size_t i = 0; i < consistentServices_.size(); ++i) {
    IConsistentPhysicsService* s = consistentServices_[i];
    auto scope = VeltaneProfiling::profile(typeid(*s).name());
    if (auto action = before ? s->beforePhysics2D() : s->updateConsistent()) action();
    // The loop goes by index, so a removal would shift the next service into the current slot and
    // skip it. Services therefore must not register or unregister from inside a phase.
    if (version != servicesVersion_)
      throw engine::InvalidOperationError("[PhysicsStepper] The service list was modified during a step.");
  }
}

void PhysicsStepper::runOneStep() {
  if (SimulationHooks::requestHighFPSForSeconds) SimulationHooks::requestHighFPSForSeconds(0.5f);
  runPhase(true);
  if (simulatePhysics) ConsistentPhysicsScene::simulate(deltaTime());
  runPhase(false);
  // Time and step count move only after both phases succeed. A step that throws is repeated under
  // the same number, and services that had already run in it run again.
  timeAccumulated -= 1.0f;
  _step += 1;
}

engine::Task<void> PhysicsStepper::initializeSimulation(engine::CancellationToken token) {
  // The stepper may be destroyed while the coroutine is suspended, so this Ref is tested before
  // any member is touched again.
  engine::Ref<PhysicsStepper> self(this);
  engine::Log::info("[PhysicsStepper] InitializeSimulation", this);
  {
    auto scope = VeltaneProfiling::profile("[PhysicsStepper] InitializeSimulation");
    const std::uint64_t version = servicesVersion_;
    // Runs before the snapshot is taken, so what the services clean up here does not end up in
    // snapshot 0.
    for (std::size_t i = 0; i < consistentServices_.size(); ++i) {
      if (auto action = consistentServices_[i]->initializeSimulation()) action();
      if (version != servicesVersion_)
        throw engine::InvalidOperationError("[PhysicsStepper] The service list was modified during the initialization.");
    }
  }
  // A restart skips this and returns to the snapshot taken at the first start.
  if (!snapshotInitialized) {
    engine::Log::info("[PhysicsStepper] Creating Snapshot 0", this);
    auto scope = VeltaneProfiling::profile("[PhysicsStepper] Creating Snapshot 0");
    ComponentSnapshotSystem::createSnapshot(0);
    snapshotInitialized = true;
  }
  {
    engine::Log::info("[PhysicsStepper] ResetSimulation (Restoring Snapshot 0)", this);
    auto scope = VeltaneProfiling::profile("[PhysicsStepper] ResetSimulation (Restoring Snapshot 0)");
    restoreSnapshot0(true);
  }
  co_await ConsistentPhysicsScene::swapScene();
  // A pause or reset during the swap cancels the token, so this outdated initialization ends
  // without marking the simulation as ready.
  if (!self || token.isCancellationRequested()) co_return;
  stepping = true;
  simulationInitialized = true;
}

}  // namespace Vt::GameSDK::ConsistentPhysics
