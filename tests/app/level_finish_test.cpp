// Winning the sandbox level, headless: the finish area becomes the win condition for both
// survivors, the finish button appears once they are inside, and finishing records the win
// with its cost and shows the finish screen.
#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/game_scenes.h"
#include "app/level_finish_view.h"
#include "app/level_view.h"
#include "core/core_types.h"
#include "core/localisation/localizer.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_module.h"
#include "entities/entities_types.h"
#include "framework/framework_types.h"
#include "framework/states/state_manager.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "levels/finish/finish_criteria_area.h"
#include "levels/finish/level_finish_areas_setup.h"
#include "tactics/areas/wait_area.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/levels_types.h"
#include "levels/manager/levels_manager.h"
#include "persistence/persistence_types.h"
#include "scenes/authoring/level_source.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/vidade_types.h"

namespace {

namespace fs = std::filesystem;
namespace V = Vt::VavaveReriRIZ;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::Levels::LevelFinishHandler;
using Vt::GameSDK::Levels::LevelsManager;

class LevelFinishTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    bootToMainMenu();
    enterLevelFromMenu();
  }

  // Four two-unit planks of the level's road across the gap, as the builder makes them.
  void buildFourPlanks() {
    const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
    ASSERT_NE(materials, nullptr);
    for (float x = -4.0f; x < 4.0f; x += 2.0f) {
      V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
      c.LinkConfig = materials->road;
      c.StartJointPosition_PS = {x, 0.0f};
      c.EndJointPosition_PS = {x + 2.0f, 0.0f};
      ASSERT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
    }
  }
};

// How many survivor marks of the objective row show `state` ("OnTheWay", "Arrived", "Lost").
int survivorMarks(const char* state) {
  engine::SceneObject* list = engine::SceneObject::find("ObjectiveList");
  if (list == nullptr || list->transform().childCount() != 1) return -1;
  engine::Transform* marks = list->transform().child(0).find("Survivors");
  if (marks == nullptr || marks->childCount() != 1) return -1;
  int n = 0;
  engine::Transform& row = marks->child(0);
  for (int i = 0; i < row.childCount(); ++i)
    if (engine::Transform* m = row.child(i).find(std::string(state) + (std::string(state) == "OnTheWay" ? "" : "/Mark")))
      n += m->sceneObject().activeInHierarchy() ? 1 : 0;
  return n;
}

TEST_F(LevelFinishTest, BothSurvivorsInTheFinishAreaLetThePlayerFinishAndTheWinIsRecorded) {
  auto* setup = engine::findObjectOfType<Vt::GameSDK::Levels::LevelFinishAreasSetup>();
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->criteriaMade(), 1);
  ASSERT_TRUE(LevelFinishHandler::doesSingletonInstanceExist());
  LevelFinishHandler& handler = *LevelFinishHandler::instance();
  ASSERT_EQ(handler.finishCriterias().size(), 1u);
  EXPECT_FALSE(handler.canFinishLevel());
  EXPECT_TRUE(shown("ObjectiveList"));
  ASSERT_EQ(engine::SceneObject::find("ObjectiveList")->transform().children().size(), 1u);
  EXPECT_FALSE(shown("FinishLevel"));

  buildFourPlanks();
  if (HasFatalFailure()) return;
  const int cost = V::ConstructionBudgetHandler::instance()->currentCosts();
  click({app::kModeButtonX, app::kHudY});
  const bool arrived = app().stepUntil([&] { return handler.canFinishLevel(); }, 3000);
  if (!arrived) {
    auto* wait = engine::findObjectOfType<Morn::Tactics::WaitArea>();
    auto* c = dynamic_cast<Vt::GameSDK::Levels::FinishCriteria_Area_EntitiesCount*>(handler.finishCriterias()[0]);
    ADD_FAILURE() << "inside " << (wait ? wait->intersectingEntities().size() : 99) << " done " << (c ? c->doneCount() : -1)
                  << " all " << (c ? c->allCount() : -1) << " achieved " << handler.finishCriterias()[0]->achieved()
                  << " step " << PhysicsStepper::step();
    for (auto* p : engine::findObjectsOfType<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>())
      ADD_FAILURE() << p->sceneObject().name() << " at " << p->sceneObject().transform().position().x << ","
                    << p->sceneObject().transform().position().y << " layer " << p->sceneObject().layer() << " active " << p->active();
  }
  ASSERT_TRUE(arrived) << "the survivors never arrived";
  // The finish area holds them once they are past its middle.
  ASSERT_TRUE(app().stepUntil(
      [] {
        for (auto* p : engine::findObjectsOfType<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>())
          if (!p->waiting()) return false;
        return true;
      },
      600));
  step(2);
  EXPECT_TRUE(shown("FinishLevel"));
  EXPECT_EQ(survivorMarks("Arrived"), 2);
  EXPECT_EQ(survivorMarks("Lost"), 0);
  // With LEVEL_FINISH_SHOTS set to a folder the two moments are kept as pictures.
  const char* shots = std::getenv("LEVEL_FINISH_SHOTS");
  if (shots) engine::ui::saveScreenshot((fs::path(shots) / "level_can_finish.png").string());
  click({0, app::kFinishButtonY});
  step(3);
  EXPECT_TRUE(states->isSet(app::kIngameLayer, app::kFinishMode));
  EXPECT_TRUE(shown("FinishScreen"));
  step(2);
  if (shots) engine::ui::saveScreenshot((fs::path(shots) / "level_finished.png").string());
  const LevelsManager& levels = *LevelsManager::instance();
  EXPECT_EQ(levels.highestSucceededLevel(), 1);
  ASSERT_NE(levels.selectedLevel(), nullptr);
  EXPECT_EQ(levels.getLevelResourcesHighscore(*levels.selectedLevel()), cost);
  auto* summary = engine::SceneObject::find("Summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_NE(summary->getComponent<engine::ui::Text>()->text().find("Bridge cost: " + std::to_string(cost)),
            std::string::npos);
  // The winning run reached the save file.
  EXPECT_TRUE(fs::exists(dataDir() / "Profile.dat"));
  // Next goes on to the level after the sandbox (the only level here: the menu).
  click({0, app::kFinishNextY});
  EXPECT_TRUE(app().stepUntil([&] { return app().sceneManager().activeScene().name() == app::kMainMenuSceneName; }, 400));
}

TEST_F(LevelFinishTest, ASurvivorLostInTheGapShowsAsLostInTheObjectivesUntilTheNextBuild) {
  step(2);
  // No bridge: the first survivor walks into the water.
  click({app::kModeButtonX, app::kHudY});
  const auto survivors = engine::findObjectsOfType<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>();
  ASSERT_EQ(survivors.size(), 2u);
  EXPECT_EQ(survivorMarks("Lost"), 0);
  EXPECT_EQ(survivorMarks("OnTheWay"), 2);
  ASSERT_TRUE(app().stepUntil([&] { return !survivors[0]->active() || !survivors[1]->active(); }, 3000)) << "nobody fell";
  step(2);
  EXPECT_EQ(survivorMarks("Lost"), (survivors[0]->active() ? 0 : 1) + (survivors[1]->active() ? 0 : 1));
  EXPECT_GE(survivorMarks("Lost"), 1);
  EXPECT_EQ(survivorMarks("Arrived"), 0);
  EXPECT_FALSE(shown("FinishLevel"));
  // Build rewinds the run, and with it the verdict.
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([&] { return states->isSet(app::kIngameLayer, app::kBuildMode); }, 120));
  step(3);
  EXPECT_EQ(survivorMarks("Lost"), 0);
  EXPECT_EQ(survivorMarks("OnTheWay"), 2);
}

}  // namespace

// The cost of a run is the bridge as built: links that break and fall away during the run
// lower neither the cost a finish records nor the budget left.
TEST_F(LevelFinishTest, LinksBrokenDuringTheRunLeaveTheCostAsBuilt) {
  buildFourPlanks();
  if (HasFatalFailure()) return;
  const V::ConstructionBudgetHandler& budget = *V::ConstructionBudgetHandler::instance();
  const int cost = budget.currentCosts();
  const int left = budget.remainingBudget();
  ASSERT_GT(cost, 0);
  click({app::kModeButtonX, app::kHudY});
  step(30);
  ASSERT_TRUE(PhysicsStepper::simulationStarted());
  int broken = 0;
  for (V::VidadeLinkComponent* link : engine::findObjectsOfType<V::VidadeLinkComponent>()) {
    if (link->isPreviewElement() || broken == 2) continue;
    link->breakLink({0.0f, 0.0f}, {0.0f, 0.0f});
    ++broken;
  }
  ASSERT_EQ(broken, 2);
  // Long enough for the broken links to dissolve and leave the bridge.
  step(240);
  EXPECT_EQ(budget.currentCosts(), cost);
  EXPECT_EQ(budget.remainingBudget(), left);
  // "Build" brings the bridge back as built; its cost is the same again.
  click({app::kModeButtonX, app::kHudY});
  step(5);
  EXPECT_FALSE(PhysicsStepper::simulationStarted());
  EXPECT_EQ(budget.currentCosts(), cost);
}

// A win the save file cannot take (a folder stands where the save's temp file goes) is still
// shown, with a line that says it was not saved.
TEST_F(LevelFinishTest, AWinThatCannotBeSavedSaysSoOnTheFinishScreen) {
  LevelFinishHandler& handler = *LevelFinishHandler::instance();
  buildFourPlanks();
  if (HasFatalFailure()) return;
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([&] { return handler.canFinishLevel(); }, 3000));
  ASSERT_TRUE(app().stepUntil(
      [] {
        for (auto* p : engine::findObjectsOfType<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>())
          if (!p->waiting()) return false;
        return true;
      },
      600));
  step(2);
  fs::create_directories(dataDir() / "Profile.dat.tmp");
  EXPECT_EQ(handler.winSave(), LevelFinishHandler::WinSave::NotFinished);
  click({0, app::kFinishButtonY});
  step(3);
  EXPECT_TRUE(shown("FinishScreen"));
  EXPECT_EQ(handler.winSave(), LevelFinishHandler::WinSave::NotSaved);
  EXPECT_EQ(text("SaveProblem"), Vt::Essentials::Localizer::text("LC_SAVE_WIN_NOT_SAVED"));
  EXPECT_FALSE(text("SaveProblem").empty());
  EXPECT_LOGGED(log(), "[LevelFinishHandler] The win is not in the save file");
  if (const char* shots = std::getenv("LEVEL_FINISH_SHOTS"))
    engine::ui::saveScreenshot((fs::path(shots) / "level_finished_not_saved.png").string());
  // Once the disk takes it again, the next win is saved and the line goes.
  fs::remove(dataDir() / "Profile.dat.tmp");
  handler.finishLevel();
  step(2);
  EXPECT_EQ(handler.winSave(), LevelFinishHandler::WinSave::Saved);
  EXPECT_EQ(text("SaveProblem"), "");
}
