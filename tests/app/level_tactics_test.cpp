// The island level in tactic mode, headless: the survivor walks over the first span onto the
// island's waypoint, the run stops in the tactic state, the player's decision sends it on
// (right over the second span into the finish, or back left), Pause cannot skip an open
// decision, and the decision stays with the level's "auto" construction.
#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/game_scenes.h"
#include "app/level_tactics_view.h"
#include "app/level_view.h"
#include "app/play_controls.h"
#include "core/core_types.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_module.h"
#include "entities/entities_types.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "framework/framework_types.h"
#include "framework/states/state_manager.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/levels_types.h"
#include "persistence/persistence_types.h"
#include "scenes/authoring/level_source.h"
#include "scenes/constructions/scene_constructions_service.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/stimulus/humanoid_stimulus_adapter.h"
#include "tactics/stimulus/stimulus_agent.h"
#include "tactics/tactics_types.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/vidade_types.h"

namespace {

namespace fs = std::filesystem;
namespace V = Vt::VavaveReriRIZ;
namespace T = Morn::Tactics;
using Morn::Directions::Direction;
using Morn::Entities::Humanoid::PhysicsEntity_AI_Zombie;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::Levels::LevelFinishHandler;

class LevelTacticsTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Served as the first level of the table, which the menu's Play opens.
    bootToMainMenu({.levels = {{"Meadow_07.json", "Sandbox_01"}}});
    enterLevel();
  }
  void enterLevel() {
    ASSERT_TRUE(reach(app::kMainMenuSceneName));
    step(5);
    enterLevelFromMenu();
    survivor = engine::findObjectOfType<PhysicsEntity_Protagonist>();
    handler = T::DecisionHandler::existingInstance();
    waypoint = engine::findObjectOfType<T::Waypoint>();
  }
  // The two spans of the level's solution, through the build command.
  static void buildSpans() {
    const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
    ASSERT_NE(materials, nullptr);
    const float spans[][2] = {{-7, -6}, {-6, -4}, {-4, -2}, {2, 4}, {4, 6}, {6, 7}};
    for (const auto& s : spans) {
      V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
      c.LinkConfig = materials->road;
      c.StartJointPosition_PS = {s[0], 0.0f};
      c.EndJointPosition_PS = {s[1], 0.0f};
      ASSERT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
    }
  }
  float x() const { return survivor->capsule()->bottomRigidbody()->position().x; }
  const std::string& ingame() const { return states->getState(app::kIngameLayer); }
  // Builds, runs and waits for the stop on the island.
  void runToTheIsland() {
    buildSpans();
    click({app::kModeButtonX, app::kHudY});
    ASSERT_TRUE(app().stepUntil([this] { return ingame() == app::kTacticMode; }, 3000))
        << "state " << ingame() << ", survivor at " << x() << ", step " << PhysicsStepper::step() << "\n"
        << log().dump();
  }
  T::WaypointActionDirection* move(Direction d) const {
    for (const auto& a : waypoint->waypointActions())
      if (auto* m = dynamic_cast<T::WaypointActionDirection*>(a.get()); m && m->getDirection() == d) return m;
    return nullptr;
  }
  T::WaypointDecisionSlot* openSlot() const {
    const auto next = handler->getNextOutstandingDecisionData();
    return next.valid ? handler->getBestMatchingDecisionSlot(*next.character, *waypoint) : nullptr;
  }

  PhysicsEntity_Protagonist* survivor = nullptr;
  T::DecisionHandler* handler = nullptr;
  T::Waypoint* waypoint = nullptr;
};

TEST_F(LevelTacticsTest, TheLevelIsWiredForTacticMode) {
  ASSERT_NE(survivor, nullptr);
  ASSERT_NE(handler, nullptr);
  ASSERT_NE(waypoint, nullptr);
  EXPECT_EQ(waypoint->waypointActions().size(), 2u);
  ASSERT_TRUE(T::CharacterRegistry::doesSingletonInstanceExist());
  EXPECT_EQ(T::CharacterRegistry::instance()->levelCharacters().size(), 1u);
  auto* zombie = engine::findObjectOfType<PhysicsEntity_AI_Zombie>();
  ASSERT_NE(zombie, nullptr);
  EXPECT_NE(zombie->sceneObject().getComponent<Morn::StimulusSystem::HumanoidStimulusAdapter>(), nullptr);
  EXPECT_NE(zombie->sceneObject().getComponentInChildren<Morn::StimulusSystem::StimulusAgent>(), nullptr);
  EXPECT_NE(survivor->sceneObject().getComponent<Morn::StimulusSystem::HumanoidStimulusAdapter>(), nullptr);
}

TEST_F(LevelTacticsTest, TheRunStopsOnTheIslandAndTheRightDecisionWins) {
  runToTheIsland();
  EXPECT_NEAR(x(), waypoint->transform().position().x, 1.0f);
  T::WaypointDecisionSlot* slot = openSlot();
  ASSERT_NE(slot, nullptr);
  // Un-pausing does not skip the open decision: it goes back to the tactic state.
  states->set(app::kIngameLayer, app::kPauseMode);
  click({app::kPlayControlsX, app::kNextY + 2 * app::kPlayControlsStep});
  EXPECT_EQ(ingame(), app::kTacticMode);

  handler->setWaypointDecision(*slot, move(Direction::Right), false);
  EXPECT_TRUE(handler->allOutstandingDecisionsHandled());
  states->set(app::kIngameLayer, app::kPauseMode);
  click({app::kPlayControlsX, app::kNextY + 2 * app::kPlayControlsStep});
  EXPECT_EQ(ingame(), app::kSimulateMode);
  ASSERT_TRUE(app().stepUntil([] { return LevelFinishHandler::instance()->canFinishLevel(); }, 3000))
      << "survivor at " << x() << ", state " << ingame();
}

TEST_F(LevelTacticsTest, TheLeftDecisionSendsTheSurvivorBack) {
  runToTheIsland();
  T::WaypointDecisionSlot* slot = openSlot();
  ASSERT_NE(slot, nullptr);
  handler->setWaypointDecision(*slot, move(Direction::Left), false);
  states->set(app::kIngameLayer, app::kSimulateMode);
  const float at = waypoint->transform().position().x;
  ASSERT_TRUE(app().stepUntil([&] { return x() < at - 1.2f; }, 1500)) << "survivor at " << x();
  EXPECT_TRUE(survivor->flipped());
  EXPECT_FALSE(LevelFinishHandler::instance()->canFinishLevel());
}

}  // namespace

namespace {

TEST_F(LevelTacticsTest, TheDecisionComesBackWithTheAutoConstruction) {
  runToTheIsland();
  T::WaypointDecisionSlot* slot = openSlot();
  ASSERT_NE(slot, nullptr);
  handler->setWaypointDecision(*slot, move(Direction::Right), false);
  states->set(app::kIngameLayer, app::kSimulateMode);
  step(10);
  states->set(app::kIngameLayer, app::kBuildMode);
  step(3);
  // The reset keeps the decision.
  ASSERT_TRUE(handler->hasAnyDecisionSaved());

  click({0, app::kLevelBackY});
  ASSERT_TRUE(app().stepUntil([&] { return app().sceneManager().activeScene().name() == app::kMainMenuSceneName; }, 240))
      << log().dump();
  enterLevel();
  ASSERT_NE(handler, nullptr);
  ASSERT_NE(waypoint, nullptr);
  // Read once the survivor had registered, not dropped for want of it.
  EXPECT_FALSE(handler->hasPendingSavedDecisions());
  ASSERT_TRUE(handler->hasAnyDecisionSaved()) << log().dump();
  const T::Character* mira = T::CharacterRegistry::instance()->getCharacterById("Mira");
  ASSERT_NE(mira, nullptr);
  const T::WaypointDecisionSlot* first = handler->getCharacterWaypointSlots(*mira, *waypoint)[0];
  ASSERT_NE(first->selectedAction(), nullptr);
  EXPECT_EQ(first->selectedAction(), move(Direction::Right));

  // And it is taken without a stop: the run goes straight through to the finish.
  buildSpans();
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([] { return LevelFinishHandler::instance()->canFinishLevel(); }, 3000))
      << "survivor at " << x() << ", state " << ingame();
}

}  // namespace

namespace {

TEST_F(LevelTacticsTest, ThePanelDecidesAndResumesTheRun) {
  EXPECT_FALSE(shown("TacticPanel"));
  runToTheIsland();
  step(2);
  ASSERT_TRUE(shown("TacticPanel"));
  auto* prompt = engine::SceneObject::find("TacticPrompt")->getComponent<engine::ui::Text>();
  EXPECT_EQ(prompt->text(), "Mira waits at the waypoint: choose a way");
  const char* shots = std::getenv("LEVEL_TACTICS_SHOTS");
  if (shots) engine::ui::saveScreenshot((fs::path(shots) / "level_tactic_mode.png").string());

  // Resume cannot skip the open decision.
  click({app::kTacticResumeX, app::kTacticPanelY});
  EXPECT_EQ(ingame(), app::kTacticMode);
  click({app::kTacticRightX, app::kTacticPanelY});
  EXPECT_TRUE(handler->allOutstandingDecisionsHandled());
  EXPECT_EQ(prompt->text(), "Every survivor knows the way: resume");
  click({app::kTacticResumeX, app::kTacticPanelY});
  EXPECT_EQ(ingame(), app::kSimulateMode);
  EXPECT_FALSE(shown("TacticPanel"));
  ASSERT_TRUE(app().stepUntil([] { return LevelFinishHandler::instance()->canFinishLevel(); }, 3000))
      << "survivor at " << x() << ", state " << ingame();
}

}  // namespace
