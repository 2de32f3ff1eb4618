/*
 * Ties one construction, named "auto", to the life of the scene and the app. While enabled, a
 * coming scene change, a pause or a quit captures the current construction and hands it to the
 * level's store. The load must come first: until onSceneDeserialized() has run, createAutoSave()
 * returns without writing.
 */
#include "scenes/constructions/level_constructions_auto_save.h"

#include <exception>

#include "core/app/app_state_handler.h"
#include "engine/base/log.h"
#include "scenes/fader/scene_fader.h"

namespace Vt::GameSDK::SceneConstruction {

void LevelConstructionsAutoSave::enable() {
  // A second registration would overwrite willChangeToken_, and disable() could then no longer
  // remove the first one.
  if (enabled_) return;
  enabled_ = true;
  Essentials::AppStateHandler::registerOnStateChange(this);
  willChangeToken_ = SceneFader::WillChangeScene.add([this](std::string) { createAutoSave(); });
}

void LevelConstructionsAutoSave::disable() {
  if (!enabled_) return;
  enabled_ = false;
  Essentials::AppStateHandler::unRegisterOnStateChange(this);
  SceneFader::WillChangeScene.remove(willChangeToken_);
}

void LevelConstructionsAutoSave::onSceneDeserialized() {
  try {
    // The stored bytes are decoded before loadConstruction() is entered, so a decoding error
    // reaches the catch with the scene still unchanged.
    sceneConstructionsHandler_.loadConstruction(levelConstructionsHander_.getLevelConstruction(kAutoConstructionName),
                                                true);
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[LevelConstructionsAutoSave] The saved \"auto\" construction could not be restored: ") +
                       e.what());
    try {
      // The load may have thrown after some parts were filled; clearing removes such a half-loaded
      // construction.
      sceneConstructionsHandler_.clearConstruction(false);
    } catch (const std::exception& again) {
      engine::Log::exception(again);
    }
  }
  autosaveLoaded_ = true;
}

void LevelConstructionsAutoSave::createAutoSave() {
  // Saving earlier would replace the stored "auto" with a scene that does not contain it yet.
  if (!autosaveLoaded_) return;
  SceneConstruction c = sceneConstructionsHandler_.getCurrentConstruction(kAutoConstructionName);
  // A construction without blocks passes this check, so a scene the player emptied is stored as
  // empty.
  if (!c.isValid()) return;
  const std::string level = levelConstructionsHander_.levelIdentifier().value_or("<no level>");
  switch (levelConstructionsHander_.saveLevelConstruction(c)) {
    case LevelConstructionsHander::SaveResult::Saved:
      engine::Log::info("[LevelConstructionsAutoSave] \"auto\" of " + level + " saved");
      break;
    case LevelConstructionsHander::SaveResult::ProfileNotWritten:
      engine::Log::error("[LevelConstructionsAutoSave] \"auto\" of " + level + " kept, but the profile was not written");
      break;
    case LevelConstructionsHander::SaveResult::NoLevel: break;  // the handler said so
  }
}

bool LevelConstructionsAutoSave::applicationStateChange(Essentials::ApplicationState state) {
  switch (state) {
    case Essentials::ApplicationState::Pause: createAutoSave(); break;
    case Essentials::ApplicationState::Quit:
      // After a pause the Pause case has already saved, so the quit does not save again.
      if (!Essentials::AppStateHandler::justPaused()) createAutoSave();
      break;
    case Essentials::ApplicationState::UnPause: break;
  }
  return true;
}

}  // namespace Vt::GameSDK::SceneConstruction
