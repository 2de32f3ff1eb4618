// The island level of the content, entered through the menu and run headless, with the helpers
// the island's tactic-mode tests share: the solution's spans, the run to the stop, the waypoint's moves.
#pragma once
#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"
#include "tests/app/support/tactic_screen_helpers.h"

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
#include "tactics/actions/waypoint_action_throw.h"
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

namespace tacticslevel {

namespace fs = std::filesystem;
namespace V = Vt::VavaveReriRIZ;
namespace T = Morn::Tactics;
using Morn::Directions::Direction;
using Morn::Entities::Humanoid::PhysicsEntity_AI_Zombie;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::Levels::LevelFinishHandler;

class LevelTacticsTest : public app::testing::TacticScreenTest {
 protected:
  // A test may change the level's text before it is compiled.
  virtual std::string patchLevel(std::string text) { return text; }
  void SetUp() override {
    EngineTest::SetUp();
    // Served as the first level of the table, which the menu's Play opens.
    bootToMainMenu({.levels = {{"Meadow_07.json", "Sandbox_01"}},
                    .patchLevel = [this](std::string text) { return patchLevel(std::move(text)); },
                    .afterStart = [this] {
                      engine::Screen::setSize(static_cast<int>(screenSize().x), static_cast<int>(screenSize().y));
                    }});
    enterLevel();
  }
  void enterLevel() {
    ASSERT_TRUE(reach(app::kMainMenuSceneName));
    step(5);
    click({0, app::kMenuPlayY});
    waitForBuildMode();
    survivor = engine::findObjectOfType<PhysicsEntity_Protagonist>();
    handler = T::DecisionHandler::existingInstance();
    waypoint = engine::findObjectOfType<T::Waypoint>();
  }
  // A span to each bank, through the build command: the left one plain, the right one on a
  // post from the rock.
  static void buildSpans() {
    const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
    ASSERT_NE(materials, nullptr);
    const float spans[][4] = {{-7, 0, -6, 0}, {-6, 0, -4, 0}, {-4, 0, -2, 0}, {2, 0, 4, 0},
                              {4, 0, 7, 0},   {7, 0, 10, 0},  {10, 0, 12, 0}, {12, 0, 14, 0}, {7, -2, 7, 0}};
    for (const auto& s : spans) {
      V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
      c.LinkConfig = materials->road;
      c.StartJointPosition_PS = {s[0], s[1]};
      c.EndJointPosition_PS = {s[2], s[3]};
      ASSERT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
    }
  }
  float x() const { return survivor->capsule()->bottomRigidbody()->position().x; }
  // Builds, runs and waits for the stop on the island.
  void runToTheIsland() {
    buildSpans();
    click({app::kModeButtonX, app::kHudY});
    ASSERT_TRUE(stepUntilIngame(app::kTacticMode, 3000))
        << "state " << ingame() << ", survivor at " << x() << ", step " << PhysicsStepper::step() << "\n"
        << log().dump();
  }
  // At the island's stop, Mira's first slot takes the grenade through the tactic screen.
  void chooseMirasGrenade() {
    ASSERT_NO_FATAL_FAILURE(runToTheIsland());
    step(3);
    pickSurvivor(0);
    pickSlot(0);
    pickOption("Throw_Grenade");
    step(2);
  }
  T::WaypointActionDirection* move(Direction d) const {
    for (const auto& a : waypoint->waypointActions())
      if (auto* m = dynamic_cast<T::WaypointActionDirection*>(a.get()); m && m->getDirection() == d) return m;
    return nullptr;
  }
  T::WaypointActionInteractable_Throw* grenade() const {
    for (const auto& a : waypoint->waypointActions())
      if (auto* t = dynamic_cast<T::WaypointActionInteractable_Throw*>(a.get())) return t;
    return nullptr;
  }
  T::WaypointDecisionSlot* openSlot() const {
    const auto next = handler->getNextOutstandingDecisionData();
    return next.valid ? handler->getBestMatchingDecisionSlot(*next.character, *waypoint) : nullptr;
  }

  PhysicsEntity_Protagonist* survivor = nullptr;
};

}  // namespace tacticslevel
