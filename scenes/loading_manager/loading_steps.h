// Loading steps and waits around the scene's LoadingManager: the step base that registers
// itself, a registrar for steps of lower layers, the wait for Loaded, the start scene's step,
// the layer-state follower and the timed scene switch.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/sync_initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"
#include "scenes/loading_manager/loading_manager.h"

namespace Vt::GameSDK {

// Base of every loading step: once a LoadingManager exists it registers with it.
class LoadingManagerSyncIniBehaviour : public Essentials::SyncInitializationBehaviour {
  ENGINE_TYPE(LoadingManagerSyncIniBehaviour, "Vt.GameSDK.LoadingManagerSyncIniBehaviour",
              Essentials::SyncInitializationBehaviour)

 public:
  LoadingManagerSyncIniBehaviour() = default;
  LoadingManagerSyncIniBehaviour(const LoadingManagerSyncIniBehaviour& o) : Essentials::SyncInitializationBehaviour(o) {}

 protected:
  engine::Routine awakeEx() override;
  engine::Ref<LoadingManager> loadingManager;
};

// Registers other steps (on its own object, or listed) that cannot derive from the step base
// because they live below this layer, such as the profile loading step.
class LoadingManagerStepRegistrar : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(LoadingManagerStepRegistrar, "Vt.GameSDK.LoadingManagerStepRegistrar", Essentials::InitializationBehaviour<>)

 public:
  LoadingManagerStepRegistrar() = default;
  LoadingManagerStepRegistrar(const LoadingManagerStepRegistrar& o)
      : Essentials::InitializationBehaviour<>(o), steps(o.steps) {}

  // Empty: every sync step on the own object.
  std::vector<engine::Ref<Essentials::SyncInitializationBehaviour>> steps;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;

 private:
  engine::Ref<LoadingManager> loadingManager;
};

// Ends once the scene's LoadingManager is Loaded (for other wait lists).
class WaitForLoadingManager : public Essentials::SyncInitializationBehaviour {
  ENGINE_TYPE(WaitForLoadingManager, "Vt.GameSDK.WaitForLoadingManager", Essentials::SyncInitializationBehaviour)

 public:
  WaitForLoadingManager() = default;
  WaitForLoadingManager(const WaitForLoadingManager& o) : Essentials::SyncInitializationBehaviour(o) {}

 protected:
  engine::Routine awakeEx() override;
  engine::Routine sync(Essentials::SyncMode mode) override;
  engine::Ref<LoadingManager> loader;
};

// The start scene's step: waits for the services provider and the file system, then while
// the file system is initializing.
class Startup_Loading : public LoadingManagerSyncIniBehaviour {
  ENGINE_TYPE(Startup_Loading, "Startup_Loading", LoadingManagerSyncIniBehaviour)

 public:
  Startup_Loading() = default;
  Startup_Loading(const Startup_Loading& o)
      : LoadingManagerSyncIniBehaviour(o), optionalServiceTypes(o.optionalServiceTypes) {}

  // Services by short type name that the start-up also waits for, after the file system, when
  // the game registers their type (a build without the options screen has no resolution manager).
  std::vector<std::string> optionalServiceTypes{"ResolutionManager"};

  // True while the type is registered and no live component of it exists yet.
  [[nodiscard]] static bool optionalServiceMissing(std::string_view shortTypeName);

 protected:
  engine::Routine sync(Essentials::SyncMode mode) override;
};

// Sets layer states for the loading phase and for its end.
class LoadingManagerLayerStateHandler : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(LoadingManagerLayerStateHandler, "Vt.GameSDK.LoadingManagerLayerStateHandler",
              Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<LoadingManagerLayerStateHandler>& t);

  LoadingManagerLayerStateHandler() = default;
  LoadingManagerLayerStateHandler(const LoadingManagerLayerStateHandler& o)
      : Essentials::InitializationBehaviour<>(o),
        setWhileLoading(o.setWhileLoading),
        setWhenLoadingComplete(o.setWhenLoadingComplete) {}

  std::vector<Essentials::LayerState> setWhileLoading;
  std::vector<Essentials::LayerState> setWhenLoadingComplete;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

  engine::Ref<LoadingManager> loadingManager;
  engine::Ref<Essentials::StateManager> stateManager;
};

// Loads a scene a fixed real-time delay after each enable, straight through the engine.
class LoadSceneOnEnable : public engine::HostBehaviour {
  ENGINE_TYPE(LoadSceneOnEnable, "LoadSceneOnEnable", engine::HostBehaviour)

 public:
  std::string sceneName;
  bool async = false;
  float loadDelay = 0.2f;

 protected:
  void onEnable() override;
  // The timers are checked frame by frame, so a component that goes away leaves nothing behind.
  void onFrame() override;

 private:
  std::vector<double> loadAt_;  // real-time deadlines, one per enable
};

}  // namespace Vt::GameSDK
