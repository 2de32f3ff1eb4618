// Every scene of the game, back and forth as a player goes: the menu, the sandbox twice, every
// level of the table one after the other, the world demo, and the sandbox again. Each scene
// change unloads the physics scene of the one before; nothing may still reach its world.
#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include <filesystem>
#include <string>

#include "app/game_scenes.h"
#include "app/world_demo_scene.h"
#include "engine/async/task.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/physics2d/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "levels/manager/levels_manager.h"
#include "scenes/fader/scene_fader.h"
#include "scenes/service/scene_deserializer.h"
#include "simulation/physics_scene/consistent_physics_scene.h"

namespace {

namespace fs = std::filesystem;
using Vt::GameSDK::SceneFader;
using Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene;
using Vt::GameSDK::Levels::Level;
using Vt::GameSDK::Levels::LevelsManager;

class SceneWalkTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fs::create_directories(dataDir() / "Resources" / "Levels");
    fs::copy_file(sourceDir() + "/content/Resources/Levels/LevelTable.csv",
                  dataDir() / "Resources" / "Levels" / "LevelTable.csv", fs::copy_options::overwrite_existing);
    bootToMainMenu({.allContentLevels = true, .afterStart = [this] { demo::registerWorldDemoScene(app().scenes()); }});
  }

  // The level is read and its root sits in the live physics scene, whose world is handed out.
  void expectLevelInItsPhysicsScene(const std::string& level) {
    engine::Scene physics = ConsistentPhysicsScene::physicsContextScene();
    ASSERT_TRUE(physics.isLoaded()) << level;
    EXPECT_EQ(ConsistentPhysicsScene::physicsContextScenePhysics(), &engine::PhysicsWorld2D::ofScene(physics)) << level;
    EXPECT_EQ(Vt::GameSDK::SceneDeserializer_Morn::selectedLevel().value_or(""), level);
  }

  void backToTheMenu() {
    SceneFader::instance()->loadScene(app::kMainMenuSceneName);
    ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
    step(3);
    // The level's physics scene went with it: its world is no longer handed out.
    EXPECT_EQ(ConsistentPhysicsScene::physicsContextScenePhysics(), nullptr);
  }

  void openTheSandbox() {
    click({0, app::kMenuSandboxY});
    ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
    waitForBuildMode();
    expectLevelInItsPhysicsScene(app::kPlaygroundLevel);
  }
};

TEST_F(SceneWalkTest, EverySceneBackAndForthLeavesNoWorldBehind) {
  openTheSandbox();
  backToTheMenu();
  // The second visit used to read the first visit's freed world while the level loaded.
  openTheSandbox();
  backToTheMenu();

  // Every level of the table, each loaded straight from the one before (as "Next" does).
  LevelsManager* levels = LevelsManager::instance();
  ASSERT_NE(levels, nullptr);
  ASSERT_GE(levels->levels().size(), 8u);
  for (const auto& level : levels->levels()) {
    const engine::Scene before = app().sceneManager().activeScene();
    engine::detach(levels->loadNewLevel(*level));
    // A fresh level scene (not the one before it) with its file read.
    ASSERT_TRUE(app().stepUntil(
        [&] {
          const engine::Scene now = app().sceneManager().activeScene();
          return now != before && now.name() == app::kLevelSceneName &&
                 Vt::GameSDK::SceneDeserializer::deSerialized();
        },
        400))
        << level->sceneFileName() << "\n"
        << log().dump();
    step(3);
    expectLevelInItsPhysicsScene(level->sceneFileName());
  }
  backToTheMenu();

  // The world demo has no physics scene of its own; the sandbox after it starts afresh.
  app().sceneManager().loadScene(demo::kWorldDemoSceneName);
  ASSERT_TRUE(reach(demo::kWorldDemoSceneName)) << log().dump();
  step(3);
  EXPECT_EQ(ConsistentPhysicsScene::physicsContextScenePhysics(), nullptr);
  app().sceneManager().loadScene(app::kMainMenuSceneName);
  ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
  step(5);
  openTheSandbox();
  // Playing level 1 from the menu and then the sandbox, the second path.
  backToTheMenu();
  enterLevelFromMenu();
  backToTheMenu();
  openTheSandbox();
}

}  // namespace
