/*
 * Drives a scene's loading steps and publishes the phase they are in. The first loaded
 * notification starts one coroutine, which drains the list of running steps from the front. Steps
 * handed in while the state is Unloaded wait in a queue; later ones join that list directly.
 */
#include "scenes/loading_manager/loading_manager.h"

#include "utils/string_helper.h"
#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene_manager.h"

namespace Vt::GameSDK {

const char* toString(LoadingManager::LoadingState s) {
  switch (s) {
    case LoadingManager::LoadingState::Unloaded: return "Unloaded";
    case LoadingManager::LoadingState::Loading: return "Loading";
    case LoadingManager::LoadingState::Loaded: return "Loaded";
    case LoadingManager::LoadingState::Ready: return "Ready";
  }
  return "?";
}

LoadingManager::~LoadingManager() { unsubscribe(); }

void LoadingManager::unsubscribe() {
  // Reached from the loaded callback, onDestroyEx and the destructor; the cleared token turns
  // repeated calls into no-ops.
  if (!loadedToken_) return;
  if (engine::Engine* e = engine::Engine::current()) e->scenes().sceneLoaded.remove(loadedToken_);
  loadedToken_ = {};
}

void LoadingManager::setLoadingState(LoadingState s) {
  if (s == _state) return;
  _state = s;
  if (debugLog) engine::Log::info(std::string("[LoadingManager] Setting state to ") + Essentials::StringHelper::quoted(toString(s)), this);
  setChanged();
}

void LoadingManager::onCreate() {
  Essentials::InitializationBehaviour<>::onCreate();
  // Subscribed at creation: the scene's loaded notification follows its activation at once.
  loadedToken_ = engine::Engine::instance().scenes().sceneLoaded.add([this](engine::Scene, engine::LoadMode) {
    // One shot: a later scene load must not start a second loadChecker on the same lists.
    unsubscribe();
    startCoroutine(loadChecker());
  });
}

void LoadingManager::onDestroyEx() {
  Essentials::InitializationBehaviour<>::onDestroyEx();
  unsubscribe();
}

void LoadingManager::startSyncBehaviourWithLoadingScreen(Essentials::SyncInitializationBehaviour& toWaitFor) {
  if (_state == LoadingState::Unloaded) {
    toStartWhenReady.emplace_back(&toWaitFor);
    return;
  }
  toLoad.emplace_back(&toWaitFor);
  toWaitFor.startSyncronization(Essentials::SyncMode::Auto);
}

engine::Routine LoadingManager::loadChecker() {
  if (delayAfterSceneChange != 0.0f) co_yield engine::waitRealSeconds(delayAfterSceneChange);
  setLoadingState(LoadingState::Ready);
  // The state is already Ready here, so a step registered while these start goes to toLoad and
  // cannot disturb this loop.
  auto queued = std::move(toStartWhenReady);
  toStartWhenReady.clear();
  for (auto& step : queued) {
    toLoad.push_back(step);
    if (step) step->startSyncronization(Essentials::SyncMode::Auto);
  }
  while (true) {
    if (toLoad.empty()) {
      // Loaded is not final: a step registered later brings the state back to Loading. Repeated
      // idle passes notify nobody, because setLoadingState ignores an unchanged value.
      setLoadingState(LoadingState::Loaded);
      co_yield nullptr;
      continue;
    }
    setLoadingState(LoadingState::Loading);
    while (!toLoad.empty()) {
      // A destroyed step counts as finished, and so does a failed one.
      while (toLoad.front()) {
        const Essentials::SyncState s = toLoad.front()->syncState();
        if (s == Essentials::SyncState::Done || s == Essentials::SyncState::Error) break;
        // Only the front is watched, yet the steps run side by side: two taking 1 and 3 seconds
        // hold the state for about 3, not 4.
        co_yield nullptr;
      }
      toLoad.erase(toLoad.begin());
    }
  }
}

}  // namespace Vt::GameSDK
