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
inline constexpr float kLevelBackY = -220.0f;

}  // namespace app
