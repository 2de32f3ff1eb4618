/*
 * Feeds steps to a scene's LoadingManager and reacts to its state. The step base and the registrar
 * look up the manager and hand steps over; the manager then decides when each one starts. On the
 * other side, one wait polls for Loaded and the layer handler writes layer states when a service
 * changes. The timed scene switch stands apart and checks its own deadlines frame by frame.
 */
#include "scenes/loading_manager/loading_steps.h"

#include <chrono>
#include <memory>

#include "engine/async/task.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "framework/objects/prefabs_services_provider.h"
#include "persistence/filesystem/file_system.h"

namespace Vt::GameSDK {

engine::Routine LoadingManagerSyncIniBehaviour::awakeEx() {
  co_yield Essentials::SyncInitializationBehaviour::awakeEx();
  co_yield waitForServiceAlive<LoadingManager>();
  co_yield getService(loadingManager);
  // Registering comes last, after the base awake has finished, because a manager past Unloaded
  // starts the step within this call.
  if (loadingManager) loadingManager->startSyncBehaviourWithLoadingScreen(*this);
}

engine::Routine LoadingManagerStepRegistrar::awakeEx() {
  co_yield Essentials::InitializationBehaviour<>::awakeEx();
  co_yield waitForServiceAlive<LoadingManager>();
  co_yield getService(loadingManager);
}

void LoadingManagerStepRegistrar::onEnableEx() {
  Essentials::InitializationBehaviour<>::onEnableEx();
  if (!loadingManager) return;
  // The list is filled from the own object only while empty and then kept, so a later enable hands
  // over the same steps.
  if (steps.empty())
    for (auto* s : sceneObject().getComponents<Essentials::SyncInitializationBehaviour>()) steps.emplace_back(s);
  for (auto& s : steps)
    if (s) loadingManager->startSyncBehaviourWithLoadingScreen(*s);
}

engine::Routine WaitForLoadingManager::awakeEx() {
  co_yield Essentials::SyncInitializationBehaviour::awakeEx();
  co_yield getService(loader);
}

// Ready and Loading both keep this waiting. Without a loader it ends at once.
engine::Routine WaitForLoadingManager::sync(Essentials::SyncMode) {
  while (loader && loader->loadingState() != LoadingManager::LoadingState::Loaded) co_yield nullptr;
}

engine::Routine Startup_Loading::sync(Essentials::SyncMode) {
  while (!engine::findObjectOfType<Essentials::PrefabsServicesProvider>()) co_yield nullptr;
  while (!FileSystem::FileSystem::doesSingletonInstanceExist()) co_yield nullptr;
  // The types are waited for one after another; a name that is not registered passes immediately.
  for (const std::string& type : optionalServiceTypes)
    while (optionalServiceMissing(type)) co_yield nullptr;
  while (true) {
    // Fetched anew on each pass, so no pointer is held across a yield, and an instance that has
    // gone ends the wait. Any state other than Initializing ends it too.
    FileSystem::FileSystem* fs = FileSystem::FileSystem::instance();
    if (!fs || fs->systemState() != Essentials::SystemState::Initializing) break;
    co_yield nullptr;
  }
}

bool Startup_Loading::optionalServiceMissing(std::string_view shortTypeName) {
  engine::Engine* eng = engine::Engine::current();
  const engine::TypeInfo* type = eng ? eng->types().findShort(shortTypeName) : nullptr;
  // An unknown type counts as not missing; otherwise the start-up would wait for a service that
  // cannot appear.
  if (!type) return false;
  for (engine::Component* c : engine::findObjectsOfType<engine::Component>(true))
    if (c->isAlive() && c->type().isSubclassOf(*type)) return false;
  return true;
}

void LoadingManagerLayerStateHandler::reflect(engine::TypeBuilder<LoadingManagerLayerStateHandler>& t) {
  t.executionOrder(-1);
}

engine::Routine LoadingManagerLayerStateHandler::awakeEx() {
  co_yield WaitAll{Essentials::InitializationBehaviour<>::awakeEx(), getService(loadingManager),
                   getService(stateManager, {}, false, true, false)};
}

void LoadingManagerLayerStateHandler::onServiceChanged() {
  Essentials::InitializationBehaviour<>::onServiceChanged();
  if (!loadingManager || !stateManager) return;
  // Everything but Loaded counts as loading, so setWhileLoading also applies in Unloaded and
  // Ready, before the first step is running.
  const bool complete = loadingManager->loadingState() == LoadingManager::LoadingState::Loaded;
  for (const Essentials::LayerState& s : complete ? setWhenLoadingComplete : setWhileLoading)
    stateManager->set(s.Layer, s.State, false);
}

void LoadSceneOnEnable::onEnable() {
  // Whole milliseconds of real time, independent of frames and time scale.
  const double waitSeconds = static_cast<double>(static_cast<int64_t>(loadDelay * 1000.0f)) / 1000.0;
  // The cast truncates: a loadDelay of 0.0005 becomes 0 ms, and the load then happens within
  // onEnable.
  loadAt_.push_back(engine::Time::realtimeSinceStartupAsDouble() + waitSeconds);
  if (waitSeconds <= 0.0) onFrame();
}

void LoadSceneOnEnable::onFrame() {
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // Looking at the front is enough while loadDelay stays the same, since deadlines are then
  // appended in ascending order.
  while (!loadAt_.empty() && loadAt_.front() <= now) {
    loadAt_.erase(loadAt_.begin());
    engine::SceneManager& scenes = engine::Engine::instance().scenes();
    if (async) (void)scenes.loadSceneAsync(sceneName, engine::LoadMode::Single);
    else scenes.loadScene(sceneName, engine::LoadMode::Single);
  }
}

}  // namespace Vt::GameSDK
