// The island level, headless: sent back left at the island's waypoint, the survivor gets from
// the island onto the left span at its anchor, where the deck's top stands above the terrain,
// and walks on along it instead of standing at the anchor; a step set down on the island on
// its way to the waypoint is climbed (LEVEL_CLIMB_SHOTS=folder keeps pictures of the climb).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/game_scenes.h"
#include "app/level_tactics_view.h"
#include "app/level_view.h"
#include "core/core_types.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_module.h"
#include "entities/entities_types.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "framework/framework_types.h"
#include "framework/states/state_manager.h"
#include "levels/levels_types.h"
#include "persistence/persistence_types.h"
#include "scenes/authoring/level_source.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"
#include "scenes/templates/level_shapes.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/areas/waypoint.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/tactics_types.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/vidade_types.h"

namespace {

namespace fs = std::filesystem;
namespace V = Vt::VavaveReriRIZ;
namespace T = Morn::Tactics;
using Morn::Directions::Direction;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::LevelTemplates::LevelBoxShape;

std::string sourceDir() {
  const char* s = std::getenv("GAME_SOURCE_DIR");
  return s ? s : ".";
}

class LevelIslandLeftSpanTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::setSize(800, 600);
    const fs::path levels = dataDir() / "levels";
    fs::create_directories(levels);
    Vt::GameSDK::registerSceneMembers();
    Morn::Entities::registerEntitySceneMembers();
    registerTacticsSceneMembers();
    std::ifstream in(sourceDir() + "/content/levels/Meadow_07.json");
    ASSERT_TRUE(in);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Mira alone: Tom, who walks ahead of her, would meet her on the way back.
    nlohmann::json level = nlohmann::json::parse(text);
    auto& objects = level["objects"];
    for (auto it = objects.begin(); it != objects.end();) it = (*it)["name"] == "Tom" ? objects.erase(it) : it + 1;
    text = level.dump();
    auto r = Vt::Serializer::compileLevelSource(text, "Meadow_07.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // Served as the first level of the table, which the menu's Play opens.
    std::ofstream(levels / "Sandbox_01.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::Essentials::registerCoreTypes(app().types());
    Vt::GameSDK::registerPersistenceTypes(app().types());
    registerSimulationTypes(app().types());
    registerVidadeTypes(app().types());
    Vt::GameSDK::registerScenesTypes(app().types());
    Morn::Entities::registerEntitiesTypes(app().types());
    registerTacticsTypes(app().types());
    registerLevelsTypes(app().types());
    app::registerAppTypes(app().types());
    app::registerGameTemplates(app().engine().templates());
    app::registerGameScenes(app().scenes());
    Vt::GameSDK::installLevelSceneSource();
    Vt::Serializer::VtSceneDeserializerDataProvider_StreamingAssets::extraSearchFolders() = {levels.string()};
    app().start();
    enterLevel();
  }
  void enterLevel() {
    ASSERT_TRUE(app().stepUntil([&] { return app().sceneManager().activeScene().name() == app::kMainMenuSceneName; }, 240));
    step(5);
    click({0, app::kMenuPlayY});
    ASSERT_TRUE(app().stepUntil([] { return Vt::GameSDK::SceneDeserializer::deSerialized(); }, 240)) << log().dump();
    ASSERT_TRUE(app().stepUntil(
        [this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          states = engine::findObjectOfType<Vt::Essentials::StateManager>();
          return states && states->isSet(app::kIngameLayer, app::kBuildMode);
        },
        600));
    step(2);
    survivor = engine::findObjectOfType<PhysicsEntity_Protagonist>();
    handler = T::DecisionHandler::existingInstance();
    waypoint = engine::findObjectOfType<T::Waypoint>();
  }
  void click(engine::Vec2 fromCentre) {
    auto& in = engine::ui::PointerInput::current();
    in.mouseMove(engine::Vec2{400, 300} + fromCentre);
    step();
    in.mouseButton(0, true);
    step();
    in.mouseButton(0, false);
    step(2);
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

  Vt::Essentials::StateManager* states = nullptr;
  PhysicsEntity_Protagonist* survivor = nullptr;
  T::DecisionHandler* handler = nullptr;
  T::Waypoint* waypoint = nullptr;
};


TEST_F(LevelIslandLeftSpanTest, TheSurvivorSentLeftGetsOverTheAnchorOntoTheLeftSpan) {
  runToTheIsland();
  T::WaypointDecisionSlot* slot = openSlot();
  ASSERT_NE(slot, nullptr);
  handler->setWaypointDecision(*slot, move(Direction::Left), false);
  states->set(app::kIngameLayer, app::kSimulateMode);
  // The anchor of the left span stands at the island's left edge, x = -2.
  const bool onTheSpan = app().stepUntil([this] { return x() < -3.0f && survivor->grounded(); }, 600);
  ASSERT_TRUE(onTheSpan) << "survivor at " << x();
  EXPECT_TRUE(survivor->active());
  EXPECT_EQ(survivor->humanoidState().intent(), Morn::Entities::Humanoid::Intent::Upright);
}

TEST_F(LevelIslandLeftSpanTest, AStepOnTheIslandIsClimbedOnTheWayToTheWaypoint) {
  constexpr float kStep = 0.45f, kLeft = -1.05f, kRight = -0.55f;
  const LevelBoxShape* island = nullptr;
  for (const LevelBoxShape* b : engine::findObjectsOfType<LevelBoxShape>())
    if (b->sceneObject().name() == "Island") island = b;
  ASSERT_NE(island, nullptr);
  // Beside the island, so it goes into the run with the level's objects.
  engine::SceneObject& step = engine::SceneObject::create("Step", island->transform().parent());
  step.transform().setPosition({(kLeft + kRight) / 2.0f, kStep / 2.0f - 0.5f, 0.0f});
  step.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Static);
  step.addComponent<engine::BoxCollider2D>();
  step.addComponent<LevelBoxShape>().size = {kRight - kLeft, kStep + 1.0f};
  step.getComponent<LevelBoxShape>()->apply();
  // Drawn with the terrain: the view lays its shapes out again when enabled.
  if (auto* view = engine::findObjectOfType<app::LevelTerrainView>()) {
    view->setEnabled(false);
    view->setEnabled(true);
  }
  buildSpans();
  click({app::kModeButtonX, app::kHudY});
  const char* shots = std::getenv("LEVEL_CLIMB_SHOTS");
  int frame = 0;
  bool climbed = false, stoodOnTop = false;
  const bool atTheWaypoint = app().stepUntil(
      [&] {
        climbed |= survivor->humanoidState().intent() == Morn::Entities::Humanoid::Intent::Climbing;
        const engine::Vec2 feet = Morn::Entities::Humanoid::PhysicsHelper::getExtremumPoint(
            *survivor->capsule()->bottomCapsuleCollider(), Morn::Entities::Humanoid::Extremum::Minimum);
        stoodOnTop |= survivor->grounded() && feet.x > kLeft && feet.x < kRight && std::abs(feet.y - kStep) < 0.03f;
        if (shots && PhysicsStepper::step() > 0 && ++frame % 4 == 0 && frame <= 160)
          if (auto shot = engine::ui::renderCanvases(800, 600))
            shot->savePng((fs::path(shots) / ("climb_" + std::to_string(1000 + frame) + ".png")).string());
        return ingame() == app::kTacticMode;
      },
      1500);
  EXPECT_TRUE(climbed);
  EXPECT_TRUE(stoodOnTop) << "survivor at " << x();
  ASSERT_TRUE(atTheWaypoint) << "survivor at " << x();
  EXPECT_TRUE(survivor->active());
}

}  // namespace
