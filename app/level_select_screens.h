// The main menu's episode and level screens: an episode list, the selected episode's level
// grid with progress marks, the chosen level's details and the button that starts it.
#pragma once
#include "app/scene_ui.h"
#include "framework/ui/buttons/vt_button.h"

namespace engine {
class TypeRegistry;
}

namespace app {

inline constexpr const char* kMenuLayer = "Menu";
inline constexpr const char* kMenuMain = "Main";
inline constexpr const char* kMenuEpisodes = "Episodes";
inline constexpr const char* kMenuLevels = "Levels";
// The service names of the run's selection, kept below the levels manager.
inline constexpr const char* kSelectedEpisodeBinding = "SelectedLevelPackage";
inline constexpr const char* kSelectedLevelBinding = "SelectedLevel";

// Starts the selected level through the levels manager.
class PlaySelectedLevelButton : public Vt::Essentials::VtButton<> {
  ENGINE_TYPE(PlaySelectedLevelButton, "App.PlaySelectedLevelButton", Vt::Essentials::VtButton<>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// Adds the "Menu" layer and the two screens to the main menu; `levelsButtonY` is where the
// main screen's button that opens them sits.
void buildLevelSelection(engine::SceneBuilder& b, const SceneFrame& f, float levelsButtonY);
void registerLevelSelectionTypes(engine::TypeRegistry& types);

// Screen positions (pixels from the centre) of the screens' controls, for scripted input.
inline constexpr float kEpisodeFirstY = 120.0f;
inline constexpr float kEpisodeStepY = 70.0f;
inline constexpr float kLevelGridTopY = 150.0f;
inline constexpr float kLevelGridStepX = 170.0f;
inline constexpr float kLevelGridStepY = 110.0f;
inline constexpr float kLevelPlayY = -190.0f;
inline constexpr float kScreenBackY = -250.0f;
// The centre of the n-th (0-based) level item of the grid.
engine::Vec2 levelItemPosition(int index);

}  // namespace app
