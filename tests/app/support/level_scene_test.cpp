/*
 * Boots the whole game headless and drives it as a player would, with clicks, frame steps and
 * waits that end when a condition holds or the frames run out. Types, compiled levels, templates,
 * scenes and the level search folder are all set up before the game starts, since the first scene
 * already runs on them. Entering a level goes through the menu, then waits for the level data and
 * after that for the build state. An ASSERT here returns only from its own helper, so a caller
 * that must stop has to check for a fatal failure itself.
 */
#include "tests/app/support/level_scene_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/game_scenes.h"
#include "app/game_types.h"
#include "app/level_view.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_module.h"
#include "framework/states/state_manager.h"
#include "scenes/authoring/level_source.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"

namespace app::testing {

namespace fs = std::filesystem;

std::string LevelSceneTest::sourceDir() {
  const char* s = std::getenv("GAME_SOURCE_DIR");
  return s ? s : ".";
}

// A file that cannot be opened records a non-fatal failure and yields an empty string, so the
// caller carries on.
std::string LevelSceneTest::readContent(const std::string& relative) {
  std::ifstream in(sourceDir() + "/content/" + relative);
  EXPECT_TRUE(in) << relative;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void LevelSceneTest::compileLevel(const std::string& text, const std::string& sourceName, const fs::path& out) {
  auto r = Vt::Serializer::compileLevelSource(text, sourceName);
  ASSERT_TRUE(r.ok()) << sourceName << ": " << r.error;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // function returns.
  std::ofstream(out, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
}

void LevelSceneTest::bootToMainMenu(const LevelSceneOptions& options) {
  engine::Screen::setSize(1280, 720);
  levelsDir_ = dataDir() / "levels";
  fs::create_directories(levelsDir_);
  app::registerGameTypes(app().types());
  std::vector<LevelFile> levels = options.levels;
  if (options.allContentLevels) {
    // Drops the default sandbox entry, which the folder scan would otherwise add a second time;
    // here "Meadow_07.json" becomes "Meadow_07.bytes".
    levels.clear();
    for (const auto& entry : fs::directory_iterator(sourceDir() + "/content/levels"))
      if (entry.path().extension() == ".json")
        levels.push_back({entry.path().filename().string(), entry.path().stem().string()});
  }
  for (const LevelFile& level : levels) {
    std::string text = readContent("levels/" + level.source);
    if (options.patchLevel) text = options.patchLevel(std::move(text));
    compileLevel(text, level.source, levelsDir_ / (level.target + ".bytes"));
    // A failed ASSERT in compileLevel leaves only that function, so without this check the game
    // would start with a level missing.
    if (::testing::Test::HasFatalFailure()) return;
  }
  app::registerGameTemplates(app().engine().templates());
  app::registerGameScenes(app().scenes());
  Vt::GameSDK::installLevelSceneSource();
  // Assigning replaces the whole list, so folders set by an earlier test are no longer searched.
  Vt::Serializer::VtSceneDeserializerDataProvider_StreamingAssets::extraSearchFolders() = {levelsDir_.string()};
  app().start();
  if (options.afterStart) options.afterStart();
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  step(5);
}

void LevelSceneTest::enterLevelFromMenu() {
  click({0, app::kMenuPlayY});
  ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
  waitForBuildMode();
}

void LevelSceneTest::waitForBuildMode() {
  ASSERT_TRUE(app().stepUntil([] { return Vt::GameSDK::SceneDeserializer::deSerialized(); }, 240)) << log().dump();
  // The loading manager waits half a second of real time after the scene change.
  ASSERT_TRUE(app().stepUntil(
      [this] {
        // Headless frames can pass much faster than real time; 600 steps of at least 5 ms give the
        // half-second wait about three seconds to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Looked up again on every step, so the member ends up pointing at the current scene's
        // manager.
        states = engine::findObjectOfType<Vt::Essentials::StateManager>();
        return states && states->isSet(app::kIngameLayer, app::kBuildMode);
      },
      600))
      << log().dump();
  step(2);
}

std::string LevelSceneTest::activeScene() { return app().sceneManager().activeScene().name(); }

bool LevelSceneTest::reach(const std::string& scene, int frames) {
  return app().stepUntil([&] { return activeScene() == scene; }, frames);
}

void LevelSceneTest::click(engine::Vec2 fromCentre) {
  auto& in = engine::ui::PointerInput::current();
  // The offset is added to the centre (640, 360), so {0, 100} lands on (640, 460). Move, press and
  // release each get their own frame.
  in.mouseMove(engine::Vec2{640, 360} + fromCentre);
  step();
  in.mouseButton(0, true);
  step();
  in.mouseButton(0, false);
  step(2);
}

std::string LevelSceneTest::text(const char* object) {
  auto* o = engine::SceneObject::find(object);
  auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
  return t ? t->text() : std::string("<no ") + object + ">";
}

bool LevelSceneTest::shown(const char* object) {
  engine::SceneObject* o = engine::SceneObject::find(object);
  return o && o->activeInHierarchy();
}

}  // namespace app::testing
