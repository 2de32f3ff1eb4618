// The game's engine scenes, built in code by name: the start scene (build index 0) with the
// service templates and the start-up loading step, "MainMenu", "NextLevelLoadingScene", the
// level scene "MainSceneMorn" into which a level's scene file is read, and "PhysicScene".
#pragma once
#include <string>

namespace engine {
class SceneRegistry;
class TemplateRegistry;
class TypeRegistry;
}  // namespace engine

namespace app {

inline constexpr const char* kStartSceneName = "Startup";
inline constexpr const char* kMainMenuSceneName = "MainMenu";
inline constexpr const char* kNextLevelLoadingSceneName = "NextLevelLoadingScene";
inline constexpr const char* kLevelSceneName = "MainSceneMorn";
inline constexpr const char* kSandboxLevel = "Sandbox_01";
// The level outside the episodes with every kind of actor, behind the menu's "Sandbox world".
inline constexpr const char* kPlaygroundLevel = "Playground";

void registerAppTypes(engine::TypeRegistry& types);
// The service templates the start scene instantiates once per run, and the level templates.
void registerGameTemplates(engine::TemplateRegistry& templates);
void registerGameScenes(engine::SceneRegistry& scenes);

// Screen positions of the menu's buttons (pixels from the screen centre) for scripted input.
inline constexpr float kMenuPlayY = 20.0f;
inline constexpr float kMenuLevelsY = -90.0f;
inline constexpr float kMenuSandboxY = -160.0f;
// Options and Hints side by side under the column, Quit below them.
inline constexpr float kMenuRowY = -230.0f;
inline constexpr float kMenuOptionsX = -95.0f;
inline constexpr float kMenuHintsX = 95.0f;
inline constexpr float kMenuRowButtonWidth = 180.0f;
inline constexpr float kMenuQuitY = -300.0f;
// The level's way back to the menu, at the right end of its top bar (from the centre of the
// 1280x720 reference screen).
inline constexpr float kLevelBackWidth = 130.0f;
inline constexpr float kLevelBackX = 640.0f - 12.0f - kLevelBackWidth / 2;
inline constexpr float kLevelBackY = 360.0f - 28.0f;

}  // namespace app
