// The game's own scenes, headless: start-up to the menu, a level read through the fader and
// back, a bad level that returns to the menu, and the profile kept across runs.
#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/level_view.h"
#include "app/game_scenes.h"
#include "app/level_select_screens.h"
#include "app/menu_components.h"
#include "entities/entities_types.h"
#include "levels/achievements/achievements_manager.h"
#include "levels/manager/levels_manager.h"
#include "levels/sequences/sequences_handler.h"
#include "levels/statistics/statistics_manager.h"
#include "core/core_types.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_module.h"
#include "input/pointer/pointer_type_manager.h"
#include "framework/framework_types.h"
#include "persistence/persistence_types.h"
#include "scenes/authoring/level_source.h"
#include "scenes/fader/scene_fader.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/templates/level_shapes.h"
#include "levels/levels_types.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "simulation/simulation_types.h"
#include "vidade/vidade_types.h"
#include "tactics/tactics_types.h"

namespace {

namespace fs = std::filesystem;
using Vt::GameSDK::SceneFader;

class GameFlowTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fs::create_directories(dataDir() / "Resources" / "Levels");
    fs::copy_file(sourceDir() + "/content/Resources/Levels/LevelTable.csv",
                  dataDir() / "Resources" / "Levels" / "LevelTable.csv", fs::copy_options::overwrite_existing);
    bootToMainMenu({.allContentLevels = true});
  }
};

TEST_F(GameFlowTest, StartUpReachesTheMenuWithServicesAndAFreshProfile) {
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  EXPECT_TRUE(fs::exists(dataDir() / "Profile.dat"));
  EXPECT_TRUE(SceneFader::doesSingletonInstanceExist());
  EXPECT_EQ(SceneFader::instance()->fadeState(), SceneFader::FadeState::FadedIn);
  // The pointer type is a service of the whole run, kept from the start scene.
  EXPECT_TRUE(Vt::GameSDK::PlayerInput::PointerTypeManager::doesSingletonInstanceExist());
  // The progress services of the run: statistics and the sequences kept in the profile.
  EXPECT_TRUE(Vt::GameSDK::Levels::StatisticsManager::doesSingletonInstanceExist());
  EXPECT_TRUE(Vt::GameSDK::Levels::SequencesHandler::doesSingletonInstanceExist());
  EXPECT_NE(engine::findObjectOfType<Vt::GameSDK::Levels::AchievementsManager>(), nullptr);
  step(5);
  EXPECT_EQ(text("LevelInfo").rfind("Next: 1-1 First Planks, badge for a bridge of at most ", 0), 0u) << text("LevelInfo");
}

TEST_F(GameFlowTest, PlayReadsTheLevelThroughTheFaderAndBackReturnsToTheMenu) {
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  step(5);
  std::vector<std::string> announced;
  SceneFader::WillChangeScene.add([&](const std::string& s) { announced.push_back(s); });
  click({0, app::kMenuPlayY});
  ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
  ASSERT_TRUE(app().stepUntil([] { return Vt::GameSDK::SceneDeserializer::deSerialized(); }, 120)) << log().dump();
  step(10);
  // The levels manager goes through the loading scene.
  EXPECT_EQ(announced, (std::vector<std::string>{app::kNextLevelLoadingSceneName, app::kLevelSceneName}));
  EXPECT_EQ(SceneFader::instance()->fadeState(), SceneFader::FadeState::FadedIn);
  // Seven level objects and the far wall; three humanoids of ten body and setup objects
  // and a drawn model of seven each, the zombie with two dangling arms.
  // The top bar: the level's name, the budget beside it.
  EXPECT_EQ(text("LevelStatus"), "1-1 First Planks");
  EXPECT_EQ(text("BudgetLeft").rfind("Budget left: ", 0), 0u) << text("BudgetLeft");
  // The two bank anchors and the rock's are grounded joints the bridge can start from.
  int anchors = 0;
  for (auto* j : Vt::VavaveReriRIZ::VidadeJoint::jointsRegistry().elements) anchors += j && j->grounded();
  EXPECT_EQ(anchors, 3);
  // The level's own view draws its shapes; the flat preview is not shown over it.
  EXPECT_EQ(engine::findObjectOfType<app::LevelTerrainView>()->shownShapes(), 6);
  EXPECT_FALSE(shown("LevelMap"));
  // The level root moved into the separate physics scene, with the terrain sized from the file.
  engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::getDeserializationRootObject();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->scene().name(), "PhysicScene");
  engine::Transform* left = root->transform().find("Terrain/LeftBank");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->sceneObject().getComponent<Vt::GameSDK::LevelTemplates::LevelBoxShape>()->size, (engine::Vec2{10, 4}));

  click({app::kLevelBackX, app::kLevelBackY});
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  step(3);
  EXPECT_EQ(SceneFader::instance()->fadeState(), SceneFader::FadeState::FadedIn);
}

TEST_F(GameFlowTest, ABrokenLevelFileReturnsToTheMenuAndTheFaderStaysUsable) {
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  {
    std::ofstream(levelsDir() / "Sandbox_01.bytes", std::ios::binary | std::ios::trunc) << "not a scene file";
  }
  step(5);
  click({0, app::kMenuPlayY});
  ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  EXPECT_LOGGED(log(), "[SceneDataStorage] Deserializing scene data failed!");
  step(3);
  EXPECT_EQ(SceneFader::instance()->fadeState(), SceneFader::FadeState::FadedIn);
  // A later change is accepted again, and a hostile level name never becomes a path.
  Vt::GameSDK::SceneDeserializer_Morn::selectedLevel() = "../../etc/passwd";
  SceneFader::instance()->loadScene(app::kLevelSceneName);
  ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  EXPECT_LOGGED(log(), "Refused scene name \"../../etc/passwd\"");
}

TEST_F(GameFlowTest, TheSandboxButtonOpensThePlaygroundOutsideTheEpisodes) {
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  step(5);
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  ASSERT_NE(engine::SceneObject::find("Sandbox"), nullptr);
  click({0, app::kMenuSandboxY});
  ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
  // Until the level is playable: the physics scene's swap has finished by then.
  waitForBuildMode();
  EXPECT_EQ(Vt::GameSDK::SceneDeserializer_Morn::selectedLevel().value_or(""), app::kPlaygroundLevel);
  auto* levels = Vt::GameSDK::Levels::LevelsManager::instance();
  ASSERT_NE(levels, nullptr);
  Vt::GameSDK::Levels::Level* playground = levels->selectedLevel();
  ASSERT_NE(playground, nullptr);
  EXPECT_FALSE(levels->inTable(*playground));
  EXPECT_FALSE(levels->hasNextLevel(*playground));
  // A win there is no progress: nothing is recorded, and the level never counts as done.
  levels->setDone(*playground, 100, 2);
  EXPECT_EQ(levels->highestSucceededLevel(), 0);
  EXPECT_FALSE(levels->isDone(*playground));
  EXPECT_FALSE(levels->hasLevelResourcesHighscore(*playground));
  EXPECT_EQ(levels->findOrAddLevelOutsideTable(app::kPlaygroundLevel), playground);
  // The table's own levels are found as before; a missing or hostile name is refused.
  EXPECT_EQ(levels->findOrAddLevelOutsideTable(app::kSandboxLevel), levels->findLevel(app::kSandboxLevel));
  EXPECT_EQ(levels->findOrAddLevelOutsideTable("NoSuchPlayground"), nullptr);
  EXPECT_EQ(levels->findOrAddLevelOutsideTable("../Playground"), nullptr);
}

TEST_F(GameFlowTest, TheEpisodeAndLevelScreensStartTheChosenLevel) {
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  step(5);
  click({0, app::kMenuLevelsY});
  step(3);
  EXPECT_EQ(text("Title"), "Bridge Builder");  // the first title found is the main screen's
  ASSERT_NE(engine::SceneObject::find("Episode1"), nullptr);
  click({0, app::kEpisodeFirstY});
  step(5);
  // Eight levels of the first episode; the choice starts on its last one.
  engine::SceneObject* grid = engine::SceneObject::find("LevelGrid");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->transform().children().size(), 8u) << log().dump();
  EXPECT_EQ(text("LevelHeading"), "1-8  The Gorge");
  click(app::levelItemPosition(2));
  step(3);
  EXPECT_EQ(text("LevelHeading"), "1-3  From Below");
  EXPECT_EQ(text("LevelBest"), "Not finished yet");
  click({0, app::kLevelPlayY});
  ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
  ASSERT_TRUE(app().stepUntil([] { return Vt::GameSDK::SceneDeserializer::deSerialized(); }, 120)) << log().dump();
  step(5);
  EXPECT_EQ(text("LevelStatus"), "1-3 From Below") << text("LevelStatus");
}

// Winning a later level first leaves the earlier ones done (the highest level won counts) but
// without a best bridge they never had.
TEST_F(GameFlowTest, ALevelPassedOverShowsNoBest) {
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  auto* levels = Vt::GameSDK::Levels::LevelsManager::instance();
  ASSERT_NE(levels, nullptr);
  Vt::GameSDK::Levels::Level* third = levels->findLevel("Meadow_03");
  ASSERT_NE(third, nullptr);
  levels->setDone(*third, 1240, 2);
  step(5);
  click({0, app::kMenuLevelsY});
  step(3);
  click({0, app::kEpisodeFirstY});
  step(5);
  click(app::levelItemPosition(1));
  step(3);
  EXPECT_EQ(text("LevelHeading"), "1-2  Triangles");
  EXPECT_EQ(text("LevelBest"), "Done, no best bridge yet");
  click(app::levelItemPosition(2));
  step(3);
  EXPECT_EQ(text("LevelBest"), "Best bridge: 1240, kills: 2");
  click(app::levelItemPosition(3));
  step(3);
  EXPECT_EQ(text("LevelBest"), "Not finished yet");
}

TEST_F(GameFlowTest, TheProfileIsKeptAcrossRuns) {
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  ASSERT_TRUE(fs::exists(dataDir() / "Profile.dat"));
  restartApp();
  bootToMainMenu({.allContentLevels = true});
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  EXPECT_LOGGED(log(), "[ProfileStorage] Reading profile");
  EXPECT_EQ(log().count("[ProfilesHandler] No profile-file exists. Creating new."), 1);
}

// The menu and the level screen as pictures; with GAME_SCREENSHOT_DIR set they are kept there.
TEST_F(GameFlowTest, TheMenuAndTheLevelScreenRender) {
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  step(5);
  const char* keep = std::getenv("GAME_SCREENSHOT_DIR");
  const fs::path folder = keep ? fs::path(keep) : dataDir();
  ASSERT_TRUE(engine::ui::saveScreenshot((folder / "main_menu.png").string()));
  click({0, app::kMenuPlayY});
  ASSERT_TRUE(app().stepUntil([] { return Vt::GameSDK::SceneDeserializer::deSerialized(); }, 240)) << log().dump();
  step(5);
  ASSERT_TRUE(engine::ui::saveScreenshot((folder / "level.png").string()));
  EXPECT_GT(fs::file_size(folder / "main_menu.png"), 1000u);
  EXPECT_GT(fs::file_size(folder / "level.png"), 1000u);
}

}  // namespace
