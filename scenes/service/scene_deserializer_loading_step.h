// The level scene's loading step: holds the scene's loading phase until its level file is read.
#pragma once
#include "scenes/loading_manager/loading_steps.h"

namespace Vt::GameSDK {

class SceneDeserializer_Morn_LoadingManagerSync : public LoadingManagerSyncIniBehaviour {
  ENGINE_TYPE(SceneDeserializer_Morn_LoadingManagerSync, "Vt.GameSDK.SceneDeserializer_Morn_LoadingManagerSync",
              LoadingManagerSyncIniBehaviour)

 public:
  SceneDeserializer_Morn_LoadingManagerSync() = default;
  SceneDeserializer_Morn_LoadingManagerSync(const SceneDeserializer_Morn_LoadingManagerSync& o)
      : LoadingManagerSyncIniBehaviour(o) {}

 protected:
  // Ends in the frame after the level file has been read.
  engine::Routine sync(Essentials::SyncMode mode) override;
  void onDestroyEx() override;

 private:
  bool read_ = false;
};

}  // namespace Vt::GameSDK
