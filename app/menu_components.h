// The menu's and the level scene's own small components: the play button that selects a
// level and changes scene through the fader, and two texts about the level.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"
#include "framework/ui/buttons/vt_button.h"
#include "scenes/fader/scene_fader.h"

namespace Vt::GameSDK::Levels {
class Level;
}

namespace app {

// Starts `levelSceneFile` (in the table or outside it), or with none the next level to play.
class LevelPlayButton : public Vt::Essentials::VtButton<Vt::GameSDK::SceneFader> {
  ENGINE_TYPE(LevelPlayButton, "App.LevelPlayButton", Vt::Essentials::VtButton<>)

 public:
  std::string levelSceneFile;
  [[nodiscard]] static Vt::GameSDK::Levels::Level* nextLevelToPlay();
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// The level's header figures from the metadata cache.
class LevelMetaText : public engine::HostBehaviour {
  ENGINE_TYPE(LevelMetaText, "App.LevelMetaText", engine::HostBehaviour)

 public:
  std::string levelSceneFile;

 protected:
  void onEnable() override;
};

// Tells the player once per run that saves are held back because the save file could not be
// read (each save tries it again); empty otherwise.
class SaveHeldBackNotice : public engine::HostBehaviour {
  ENGINE_TYPE(SaveHeldBackNotice, "App.SaveHeldBackNotice", engine::HostBehaviour)

 protected:
  void onEnable() override;
};

// What the level file put into the level, once it has been read.
class LevelStatusText : public engine::HostBehaviour {
  ENGINE_TYPE(LevelStatusText, "App.LevelStatusText", engine::HostBehaviour)

 protected:
  void onEnable() override;
};

// A flat outline of the level's shapes (terrain, death and finish areas) drawn as UI boxes
// below its own object, so the read level can be seen before the world view exists.
class LevelMapView : public engine::HostBehaviour {
  ENGINE_TYPE(LevelMapView, "App.LevelMapView", engine::HostBehaviour)

 public:
  float pixelsPerUnit = 20.0f;
  int shownShapes() const { return shown_; }

 protected:
  void onEnable() override;

 private:
  void rebuild();
  int shown_ = 0;
};

}  // namespace app
