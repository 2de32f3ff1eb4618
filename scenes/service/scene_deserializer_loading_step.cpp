/*
 * Holds a loading phase by subscribing, polling a flag every frame and unsubscribing on
 * destruction.
 */
#include "scenes/service/scene_deserializer_loading_step.h"

#include "scenes/service/scene_deserializer.h"

namespace Vt::GameSDK {

engine::Routine SceneDeserializer_Morn_LoadingManagerSync::sync(Essentials::SyncMode) {
  // Cleared before subscribing, since the callback runs at once if the file is already read.
  read_ = false;
  SceneDeserializer::callOnSceneDeserialized([this] { read_ = true; }, this);
  while (!read_) co_yield nullptr;
  co_yield nullptr;
}

void SceneDeserializer_Morn_LoadingManagerSync::onDestroyEx() {
  LoadingManagerSyncIniBehaviour::onDestroyEx();
  SceneDeserializer::removeSceneDeserialized(this);
}

}  // namespace Vt::GameSDK
