// The clock and conductor of a level's simulation: steps the separate physics scene in whole
// fixed steps, calls the registered services in order around each step, and starts, pauses,
// resumes, restarts and stops runs as layer states change.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/event.h"
#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/layer_state_callback_order.h"
#include "framework/states/layer_state_transition.h"
#include "framework/states/state_manager.h"
#include "simulation/stepper/consistent_physics_service.h"

namespace Vt::GameSDK::ConsistentPhysics {

class PhysicsStepper : public Essentials::SingletonInitializationBehaviour<PhysicsStepper>,
                       public Essentials::ILayerStateCallbackOrder {
  ENGINE_TYPE(PhysicsStepper, "Vt.GameSDK.ConsistentPhysics.PhysicsStepper",
              Essentials::SingletonInitializationBehaviour<PhysicsStepper>)

 public:
  enum class SimulationState : int32_t {
    Invalid = 0,
    Stopped = 1,
    Started = 2,
    Paused = 3,
    Resumed = 4,
    RestartRequest = 5,
    Restarted = 6,
    PreInitialize = 7,
  };
  static const std::vector<SimulationState>& startedSimulationStates();

  PhysicsStepper() = default;
  // A copy keeps the authored values only.
  PhysicsStepper(const PhysicsStepper& o);

  engine::Event<SimulationState> SimulationStateChanged;

  // Authored.
  bool simulatePhysics = true;
  float startDelay = 0.0f;
  float resumeDelay = 0.0f;
  float resetDelay = 0.0f;
  float speed = 1.0f;
  std::string stateManagerName;
  std::vector<Essentials::LayerState> simulatingLayerStates;
  std::vector<Essentials::LayerState> pauseLayerStates;
  std::vector<Essentials::LayerStateTransition> resetLayerStateTransitions;
  bool debugPause = false;
  bool debugStep = false;

  static void registerConsistentService(IConsistentPhysicsService* service);
  static void unRegisterConsistentService(IConsistentPhysicsService* service);
  static int32_t step();
  static float deltaTime();
  static float time();
  // False while snapshot 0 is given back, whatever the state: a restore puts the level back as
  // it was before any run (a restart is then the same as a stop and a new start), so no
  // component reacts to it as to a change inside a run.
  static bool simulationStarted();

  SimulationState currentSimulationState() const { return _currentSimulationState; }
  int layerStateCallbackOrder() const override { return 9999; }

  // Inspection (tests, debug widgets).
  const std::vector<IConsistentPhysicsService*>& consistentServices() const { return consistentServices_; }
  bool isStepping() const { return stepping; }
  bool isSimulationInitialized() const { return simulationInitialized; }
  bool isSnapshotInitialized() const { return snapshotInitialized; }
  float accumulated() const { return timeAccumulated; }
  Essentials::StateManager* stateManagerService() const { return stateManager.get(); }

  // Reacts to one layer-state transition (the state manager's callback).
  void onLayerStateChanged(const Essentials::LayerStateTransition& transition);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onFixedStep() override;

 private:
  void setCurrentSimulationState(SimulationState state);
  void invalidateSimulation();
  void cancelInitialization();
  void runOneStep();
  void runPhase(bool before);
  void restoreSnapshot0(bool logMissingWarning);
  engine::Task<void> initializeSimulation(engine::CancellationToken token);

  std::vector<IConsistentPhysicsService*> consistentServices_;
  std::uint64_t servicesVersion_ = 0;
  int32_t _step = 0;
  bool stepping = false;
  SimulationState _currentSimulationState = SimulationState::Stopped;
  engine::Ref<Essentials::StateManager> stateManager;
  bool subscribed_ = false;
  bool simulationInitialized = false;
  bool snapshotInitialized = false;
  bool restoringSnapshot_ = false;
  float timeAccumulated = 0.0f;
  double startTime = 0.0;
  SimulationState startSimulationState = SimulationState::Invalid;
  std::unique_ptr<engine::CancellationTokenSource> initializeCancellationTokenSource;
};

const char* toString(PhysicsStepper::SimulationState state);

}  // namespace Vt::GameSDK::ConsistentPhysics
