// A test fixture that boots the whole game headless the way the executable does (every type,
// the game's scenes and templates, level files compiled from content/levels into the test's
// data folder), reaches the main menu and can enter a level through the menu's Play.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/testing/engine_test.h"

namespace Vt::Essentials {
class StateManager;
}

namespace app::testing {

struct LevelFile {
  std::string source;  // a file in content/levels, e.g. "Meadow_07.json"
  std::string target;  // the compiled name the game reads, e.g. "Sandbox_01" (.bytes added)
};

struct LevelSceneOptions {
  // By default the sandbox level, which the menu's Play opens on a fresh profile.
  std::vector<LevelFile> levels{{"Sandbox_01.json", "Sandbox_01"}};
  // Compile every level in content/levels under its own name instead.
  bool allContentLevels = false;
  // Edits a level's source text before it is compiled (a roomier budget, extra objects).
  std::function<std::string(std::string)> patchLevel{};
  // Runs right after the game has started, before the first scene shows.
  std::function<void()> afterStart{};
};

class LevelSceneTest : public engine::testing::EngineTest {
 protected:
  // Registers, compiles the levels and starts the game; stops at the main menu.
  void bootToMainMenu(const LevelSceneOptions& options = {});
  // Play from the main menu, then waits until the level file is read and BuildMode is set.
  void enterLevelFromMenu();
  // From the main menu or the level: waits for the level file and BuildMode.
  void waitForBuildMode();

  [[nodiscard]] static std::string sourceDir();
  [[nodiscard]] static std::string readContent(const std::string& relative);
  // Compiles level source text into DIR/<target>.bytes; a test failure when it does not compile.
  static void compileLevel(const std::string& text, const std::string& sourceName,
                           const std::filesystem::path& out);

  [[nodiscard]] std::string activeScene();
  [[nodiscard]] bool reach(const std::string& scene, int frames = 240);
  // A left click at pixels from the centre of the 1280x720 test screen (the interface's reference).
  void click(engine::Vec2 fromCentre);
  // The text of a UI text object by name, or "<no NAME>".
  [[nodiscard]] static std::string text(const char* object);
  [[nodiscard]] static bool shown(const char* object);

  [[nodiscard]] const std::filesystem::path& levelsDir() const { return levelsDir_; }
  Vt::Essentials::StateManager* states = nullptr;

 private:
  std::filesystem::path levelsDir_;
};

}  // namespace app::testing
