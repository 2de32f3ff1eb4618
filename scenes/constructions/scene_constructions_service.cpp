/*
 * Ties the construction parts to the level's run: layer-state transitions make parts store
 * themselves, and snapshot restores make them rebuild. The subscription is made on enable once a
 * state manager has been found, and is given back on disable. Both paths end in the handler, and
 * both turn a standard exception into a log line so that the caller carries on.
 */
#include "scenes/constructions/scene_constructions_service.h"

#include <exception>

#include "engine/base/log.h"

namespace Vt::GameSDK::SceneConstruction {

engine::Routine SceneConstructionsService::awakeEx() {
  co_yield WaitAll{Essentials::InitializationBehaviour<>::awakeEx(),
                   getService(stateManager_, stateManagerName, false, true, false)};
}

void SceneConstructionsService::onEnableEx() {
  if (stateManager_ && !subscribed_) {
    // The flag keeps this to one subscription, however often the component is enabled.
    stateManager_->subscribeLayerStateChanged<&SceneConstructionsService::onLayerStateChanged>(this);
    subscribed_ = true;
  }
}

void SceneConstructionsService::onDisableEx() {
  if (subscribed_ && stateManager_)
    stateManager_->unsubscribeLayerStateChanged<&SceneConstructionsService::onLayerStateChanged>(this);
  subscribed_ = false;
}

void SceneConstructionsService::onLayerStateChanged(const Essentials::LayerStateTransition& transition) {
  try {
    handler_.onLayerStateChanged(transition);
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[SceneConstructionsHandler] Storing the construction failed: ") + e.what(), this);
  }
}

Snapshots::SnapshotCallback SceneConstructionsService::afterRestoreSnapshot() const {
  // The interface asks for the callback from a const method, while rebuilding changes the handler.
  // The callback keeps a plain pointer, so it may run only while this service exists.
  auto* self = const_cast<SceneConstructionsService*>(this);
  return [self](int32_t id) {
    // A part that fails keeps what it rebuilt; the run goes on with it rather than aborting.
    try {
      self->handler_.afterSnapshotRestored(id);
    } catch (const std::exception& e) {
      engine::Log::error(std::string("[SceneConstructionsHandler] Rebuilding the construction failed: ") + e.what(),
                         self);
    }
  };
}

}  // namespace Vt::GameSDK::SceneConstruction
