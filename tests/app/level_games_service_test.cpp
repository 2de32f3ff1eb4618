// The achievement and leaderboard rules reach the desktop games service end to end: a won
// level raises the first episode's achievement and the boards' best costs in the local
// service's own file, the main menu's "Achievements" and "Leaderboards" show them, and they
// are still there after the game starts again.
#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include <filesystem>

#include "app/game_scenes.h"
#include "app/level_finish_view.h"
#include "app/level_material_table.h"
#include "app/level_view.h"
#include "engine/core/scene_object.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "framework/states/state_manager.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/manager/levels_manager.h"
#include "platform/gamers_network/gamers_network.h"
#include "platform/gamers_network/local_games_screen.h"
#include "platform/gamers_network/local_games_services_plugin.h"
#include "platform/gamers_network/pgs_implementation.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"

namespace {

namespace fs = std::filesystem;
namespace V = Vt::VavaveReriRIZ;
using Vt::Essentials::SystemState;
using Vt::GamersNetwork::GamersNetwork;
using Vt::GamersNetwork::GamersNetworkImplementation_PGSAndroid;
using Vt::GamersNetwork::LocalGamesServicesPlugin;
using Vt::GameSDK::Levels::LevelFinishHandler;

class LevelGamesServiceTest : public app::testing::LevelSceneTest {
 protected:
  const LocalGamesServicesPlugin* plugin() {
    if (!GamersNetwork::doesSingletonInstanceExist(false)) return nullptr;
    auto* pgs = dynamic_cast<GamersNetworkImplementation_PGSAndroid*>(GamersNetwork::instance()->implementation.get());
    return pgs ? dynamic_cast<const LocalGamesServicesPlugin*>(&pgs->plugin()) : nullptr;
  }
  bool signedIn() {
    return app().stepUntil(
        [] {
          return GamersNetwork::doesSingletonInstanceExist(false) &&
                 GamersNetwork::instance()->systemState() == SystemState::Initialized;
        },
        300);
  }
  std::int32_t steps(const std::string& id) {
    auto it = plugin()->store().steps.find(id);
    return it == plugin()->store().steps.end() ? -1 : it->second;
  }
  std::int64_t score(const std::string& id) {
    auto it = plugin()->store().scores.find(id);
    return it == plugin()->store().scores.end() ? -1 : it->second;
  }

  // Wins the sandbox level with four planks and goes back to the menu; answers the cost.
  int winFirstLevel() {
    enterLevelFromMenu();
    const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
    EXPECT_NE(materials, nullptr);
    if (!materials) return -1;
    for (float x = -4.0f; x < 4.0f; x += 2.0f) {
      V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
      c.LinkConfig = materials->road;
      c.StartJointPosition_PS = {x, 0.0f};
      c.EndJointPosition_PS = {x + 2.0f, 0.0f};
      EXPECT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
    }
    const int cost = V::ConstructionBudgetHandler::instance()->currentCosts();
    click({app::kModeButtonX, app::kHudY});
    LevelFinishHandler& handler = *LevelFinishHandler::instance();
    EXPECT_TRUE(app().stepUntil([&] { return handler.canFinishLevel(); }, 3000));
    EXPECT_TRUE(app().stepUntil(
        [] {
          for (auto* p : engine::findObjectsOfType<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>())
            if (!p->waiting()) return false;
          return true;
        },
        600));
    step(2);
    click({0, app::kFinishButtonY});
    step(3);
    click({0, app::kFinishNextY});
    EXPECT_TRUE(reach(app::kMainMenuSceneName, 400));
    return cost;
  }
};

TEST_F(LevelGamesServiceTest, AWonLevelReachesTheLocalServiceAndStaysAfterARestart) {
  bootToMainMenu();
  ASSERT_TRUE(signedIn()) << log().dump();
  ASSERT_NE(plugin(), nullptr);
  EXPECT_EQ(steps("ChapterOneAccomplished"), -1);

  const int cost = winFirstLevel();
  if (HasFatalFailure()) return;
  ASSERT_GT(cost, 0);
  // The chapter's partial progress waits for the main menu; the boards go out at once.
  ASSERT_TRUE(app().stepUntil([&] { return steps("ChapterOneAccomplished") == 1; }, 600))
      << steps("ChapterOneAccomplished") << "\n" << log().dump();
  const auto& levels = *Vt::GameSDK::Levels::LevelsManager::instance();
  // The fixture's table holds this one level: its episode and the game are complete.
  ASSERT_TRUE(levels.gameHighscoreAllowed());
  ASSERT_TRUE(levels.packageHighscoreAllowed(1));
  ASSERT_TRUE(app().stepUntil([&] { return score("LowestResourceOverall") == cost; }, 600));
  EXPECT_EQ(score("LowestResourceOverallE1"), cost);
  EXPECT_TRUE(fs::exists(dataDir() / LocalGamesServicesPlugin::kFileName));

  // "Achievements" in the main menu opens the service's own screen with the progress.
  click({-290, -90});
  step(3);
  ASSERT_NE(Vt::GamersNetwork::openLocalGamesScreenObject(), nullptr) << log().dump();
  EXPECT_EQ(text("Value_ChapterOneAccomplished"), "1 of 8");
  EXPECT_EQ(text("Name_ChapterOneAccomplished"), "Episode 1 complete");
  click({0, -270});
  step(2);
  EXPECT_EQ(Vt::GamersNetwork::openLocalGamesScreenObject(), nullptr);

  const auto kept = plugin()->store();
  restartApp();
  bootToMainMenu();
  ASSERT_TRUE(signedIn());
  EXPECT_EQ(plugin()->store(), kept);
  click({290, -90});
  step(3);
  ASSERT_NE(Vt::GamersNetwork::openLocalGamesScreenObject(), nullptr);
  EXPECT_EQ(text("Value_LowestResourceOverall"), "Lowest total cost: " + std::to_string(cost));
  EXPECT_EQ(text("Value_LowestResourceOverallE2"), "No score yet");
}

}  // namespace
