// Keeps the level's "auto" construction: loaded once the level's scene file was read, written
// at every scene change, pause and quit (before the profile owner saves).
#pragma once
#include "core/app/app_state_listener.h"
#include "engine/async/event.h"
#include "scenes/constructions/level_constructions_hander.h"
#include "scenes/constructions/scene_constructions_handler.h"

namespace Vt::GameSDK::SceneConstruction {

class LevelConstructionsAutoSave : public Essentials::IAppStateListener {
 public:
  static constexpr const char* kAutoConstructionName = "auto";

  LevelConstructionsAutoSave(LevelConstructionsHander& levelConstructions, SceneConstructionsHandler& sceneConstructions)
      : levelConstructionsHander_(levelConstructions), sceneConstructionsHandler_(sceneConstructions) {}
  ~LevelConstructionsAutoSave() override { disable(); }
  LevelConstructionsAutoSave(const LevelConstructionsAutoSave&) = delete;
  LevelConstructionsAutoSave& operator=(const LevelConstructionsAutoSave&) = delete;

  // Registered with the app-state coordinator and the scene fader while enabled.
  void enable();
  void disable();

  // The level's scene file was read: load "auto". A damaged "auto" is logged and the level
  // starts empty; saving stays on, so new work replaces the bad record.
  void onSceneDeserialized();
  // Nothing until "auto" was loaded once.
  void createAutoSave();
  [[nodiscard]] bool autosaveLoaded() const { return autosaveLoaded_; }

  std::int32_t order() const override { return 3; }
  bool applicationStateChange(Essentials::ApplicationState state) override;

 private:
  LevelConstructionsHander& levelConstructionsHander_;
  SceneConstructionsHandler& sceneConstructionsHandler_;
  bool autosaveLoaded_ = false;
  bool enabled_ = false;
  engine::EventToken willChangeToken_{};
};

}  // namespace Vt::GameSDK::SceneConstruction
