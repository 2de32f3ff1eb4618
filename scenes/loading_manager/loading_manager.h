// One per scene that needs time before it can be shown: loading steps register with it, it
// waits a moment after its scene is loaded, starts them all and reports Loading until none is
// left, then Loaded. Layer states follow its state (LoadingManagerLayerStateHandler).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/lifecycle/sync_initialization_behaviour.h"

namespace Vt::GameSDK {

class LoadingManager : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(LoadingManager, "Vt.GameSDK.LoadingManager", Essentials::InitializationBehaviour<>)

 public:
  enum class LoadingState : int32_t { Unloaded = 0, Loading = 1, Loaded = 2, Ready = 3 };

  LoadingManager() = default;
  LoadingManager(const LoadingManager& o)
      : Essentials::InitializationBehaviour<>(o), debugLog(o.debugLog), delayAfterSceneChange(o.delayAfterSceneChange) {}
  ~LoadingManager() override;

  bool debugLog = false;
  float delayAfterSceneChange = 0.5f;

  LoadingState loadingState() const { return _state; }
  void setLoadingState(LoadingState s);

  // Queued while Unloaded; otherwise started at once.
  void startSyncBehaviourWithLoadingScreen(Essentials::SyncInitializationBehaviour& toWaitFor);

  std::size_t queuedCount() const { return toStartWhenReady.size(); }
  std::size_t pendingCount() const { return toLoad.size(); }

 protected:
  void onCreate() override;
  void onDestroyEx() override;

 private:
  engine::Routine loadChecker();
  void unsubscribe();

  std::vector<engine::Ref<Essentials::SyncInitializationBehaviour>> toStartWhenReady;
  std::vector<engine::Ref<Essentials::SyncInitializationBehaviour>> toLoad;
  LoadingState _state = LoadingState::Unloaded;
  engine::EventToken loadedToken_;
};

const char* toString(LoadingManager::LoadingState s);

}  // namespace Vt::GameSDK
