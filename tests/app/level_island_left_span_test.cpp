// The island level, headless: sent back left at the island's waypoint, the survivor gets from
// the island onto the left span at its anchor, where the deck's top stands above the terrain,
// and walks on along it instead of standing at the anchor; a step set down on the island on
// its way to the waypoint is climbed (LEVEL_CLIMB_SHOTS=folder keeps pictures of the climb).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/level_view.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/ui/ui_module.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "scenes/templates/level_shapes.h"
#include "simulation/stepper/physics_stepper.h"
#include "tests/app/level_tactics_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace T = Morn::Tactics;
using Morn::Directions::Direction;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::LevelTemplates::LevelBoxShape;

class LevelIslandLeftSpanTest : public tacticslevel::LevelTacticsTest {
 protected:
  // Mira alone: Tom, who walks ahead of her, would meet her on the way back.
  std::string patchLevel(std::string text) override {
    nlohmann::json level = nlohmann::json::parse(text);
    auto& objects = level["objects"];
    for (auto it = objects.begin(); it != objects.end();) it = (*it)["name"] == "Tom" ? objects.erase(it) : it + 1;
    return level.dump();
  }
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
          if (auto shot = engine::ui::renderCanvases(1280, 720))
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
