// The sandbox level with its humanoids, headless: survivors walk from the left bank over a
// bridge built through the edit commands into the finish area; without a bridge they fall
// into the gap's death area. The zombie, without anything to chase, stays put.
#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/game_scenes.h"
#include "app/level_view.h"
#include "core/core_types.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "entities/entities_types.h"
#include "entities/humanoid/body_parts/body_parts.h"
#include "entities/humanoid/melee/melee_agent.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "entities/visuals/capsule_visual_updater.h"
#include "framework/framework_types.h"
#include "framework/states/state_manager.h"
#include "persistence/persistence_types.h"
#include "scenes/authoring/level_source.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"
#include "scenes/templates/level_shapes.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/areas/death_zone.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/vidade_types.h"

namespace {

namespace fs = std::filesystem;
namespace V = Vt::VavaveReriRIZ;
using Morn::Entities::Humanoid::PhysicsEntity_AI_Zombie;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::LevelTemplates::LevelArea;
using Vt::GameSDK::LevelTemplates::LevelBoxShape;

class LevelHumanoidsTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    bootToMainMenu();
    enterLevelFromMenu();
  }
  // A flat road from anchor to anchor in links of two units, through the build command.
  static void buildRoad() {
    const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
    ASSERT_NE(materials, nullptr);
    for (float x = -4.0f; x < 4.0f; x += 2.0f) {
      V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
      c.LinkConfig = materials->road;
      c.StartJointPosition_PS = {x, 0.0f};
      c.EndJointPosition_PS = {x + 2.0f, 0.0f};
      ASSERT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
    }
    ASSERT_EQ(V::VidadeLinkComponent::linksRegistry().elements.size(), 4u);
  }
  static const LevelBoxShape* area(LevelArea::Kind kind) {
    for (auto* a : engine::findObjectsOfType<LevelArea>())
      if (a->kind == kind) return a->sceneObject().getComponent<LevelBoxShape>();
    return nullptr;
  }
  static bool inside(const LevelBoxShape& box, engine::Vec2 p) {
    const engine::Vec3 c = box.sceneObject().transform().position();
    return std::abs(p.x - c.x) <= box.size.x / 2 && std::abs(p.y - c.y) <= box.size.y / 2;
  }
  static engine::Vec2 feet(const PhysicsEntity_Protagonist& s) {
    return Morn::Entities::Humanoid::PhysicsHelper::getExtremumPoint(*s.capsule()->bottomCapsuleCollider(),
                                                           Morn::Entities::Humanoid::Extremum::Minimum);
  }
  void simulate() {
    click({app::kModeButtonX, app::kHudY});
    ASSERT_TRUE(app().stepUntil([] { return PhysicsStepper::step() > 2; }, 200)) << log().dump();
  }
};

TEST_F(LevelHumanoidsTest, TheLevelHoldsTwoSurvivorsAndAZombieStandingOnTheLeftBank) {
  const auto survivors = engine::findObjectsOfType<PhysicsEntity_Protagonist>();
  ASSERT_EQ(survivors.size(), 2u);
  ASSERT_EQ(engine::findObjectsOfType<PhysicsEntity_AI_Zombie>().size(), 1u);
  simulate();
  step(20);
  for (auto* s : survivors) {
    EXPECT_TRUE(s->grounded()) << s->sceneObject().name();
    EXPECT_LT(feet(*s).x, -4.0f);
  }
}

TEST_F(LevelHumanoidsTest, SurvivorsCrossTheBuiltBridgeIntoTheFinishArea) {
  buildRoad();
  const LevelBoxShape* finish = area(LevelArea::Kind::Finish);
  ASSERT_NE(finish, nullptr);
  simulate();
  auto* zombie = engine::findObjectOfType<PhysicsEntity_AI_Zombie>();
  ASSERT_NE(zombie, nullptr);
  const float zombieX = zombie->capsule()->bottomRigidbody()->position().x;
  const auto survivors = engine::findObjectsOfType<PhysicsEntity_Protagonist>();
  ASSERT_EQ(survivors.size(), 2u);
  bool onBridge = false;
  // The wall at the far end holds them inside the finish area.
  const bool arrived = app().stepUntil(
      [&] {
        for (auto* s : survivors) onBridge |= s->grounded() && std::abs(feet(*s).x) < 3.0f;
        for (auto* s : survivors)
          if (!inside(*finish, feet(*s) + engine::Vec2{0.0f, 0.3f})) return false;
        return true;
      },
      3000);
  EXPECT_TRUE(onBridge) << "nobody stood on the road";
  ASSERT_TRUE(arrived) << feet(*survivors[0]).x << ", " << feet(*survivors[0]).y << " / " << feet(*survivors[1]).x
                       << ", " << feet(*survivors[1]).y;
  for (auto* l : V::VidadeLinkComponent::linksRegistry().elements) EXPECT_FALSE(l->isBroken());
  // The drawn models went along with their bodies.
  step();
  for (auto* s : survivors) {
    auto* updater = s->sceneObject().getComponentInChildren<Morn::Entities::Visuals::CapsuleVisualUpdater>();
    ASSERT_NE(updater, nullptr);
    EXPECT_NEAR(updater->bottomPosition().x, s->capsule()->bottomRigidbody()->position().x, 0.05f);
  }
  EXPECT_NEAR(zombie->capsule()->bottomRigidbody()->position().x, zombieX, 0.05f);
}

TEST_F(LevelHumanoidsTest, WithoutABridgeTheSurvivorsFallIntoTheDeathArea) {
  const LevelBoxShape* death = area(LevelArea::Kind::Death);
  const LevelBoxShape* finish = area(LevelArea::Kind::Finish);
  ASSERT_NE(death, nullptr);
  simulate();
  const auto survivors = engine::findObjectsOfType<PhysicsEntity_Protagonist>();
  ASSERT_EQ(survivors.size(), 2u);
  bool inFinish = false;
  int fallen = 0;
  std::vector<bool> seen(survivors.size(), false);
  app().stepUntil(
      [&] {
        for (std::size_t i = 0; i < survivors.size(); ++i) {
          const engine::Vec2 p = feet(*survivors[i]);
          inFinish |= inside(*finish, p + engine::Vec2{0.0f, 0.3f});
          if (!seen[i] && inside(*death, p)) {
            seen[i] = true;
            ++fallen;
          }
        }
        return fallen == static_cast<int>(survivors.size());
      },
      3000);
  EXPECT_EQ(fallen, 2);
  EXPECT_FALSE(inFinish);
  for (auto* s : survivors) EXPECT_FALSE(s->grounded());
  // The death area's zone kills them as they fall through it.
  ASSERT_NE(death->sceneObject().getComponent<Morn::Tactics::DeathZone>(), nullptr);
  const bool dead = app().stepUntil(
      [&] {
        for (auto* s : survivors)
          if (!s->bodyParts.get() || !s->bodyParts->anyBodyPartDestroyed()) return false;
        return true;
      },
      300);
  EXPECT_TRUE(dead);
}

// Build after a failed run puts everything back where the level starts: the fallen survivors
// stand on the left bank again, alive, and their figures are drawn there.
TEST_F(LevelHumanoidsTest, BuildAfterTheSurvivorsDiedPutsThemBackOnTheBank) {
  const auto survivors = engine::findObjectsOfType<PhysicsEntity_Protagonist>();
  ASSERT_EQ(survivors.size(), 2u);
  std::vector<engine::Vec2> start;
  for (auto* s : survivors) start.push_back(feet(*s));
  simulate();
  ASSERT_TRUE(app().stepUntil(
      [&] {
        for (auto* s : survivors)
          if (!s->bodyParts.get() || !s->bodyParts->anyBodyPartDestroyed()) return false;
        return true;
      },
      3000));
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([&] { return states->isSet(app::kIngameLayer, app::kBuildMode); }, 60));
  step(10);
  for (std::size_t i = 0; i < survivors.size(); ++i) {
    const engine::Vec2 p = feet(*survivors[i]);
    EXPECT_NEAR(p.x, start[i].x, 0.01f) << "survivor " << i;
    EXPECT_NEAR(p.y, start[i].y, 0.01f) << "survivor " << i;
    EXPECT_FALSE(survivors[i]->bodyParts->anyBodyPartDestroyed()) << "survivor " << i;
    auto* figure = survivors[i]->sceneObject().getComponentInChildren<Morn::Entities::Visuals::CapsuleVisualUpdater>();
    if (figure) {
      const engine::Vec3 drawn = figure->bottomPosition();
      EXPECT_NEAR(drawn.x, start[i].x, 0.3f) << "figure of survivor " << i;
      EXPECT_NEAR(drawn.y, start[i].y, 0.6f) << "figure of survivor " << i;
    }
  }
}

}  // namespace

// A zombie set down behind a survivor that stands still (as one waiting at a waypoint), facing
// it, strikes it: the strike lands on a body part through the templates' melee agents and the
// level's melee service, and the survivor goes down.
TEST_F(LevelHumanoidsTest, AZombieNextToASurvivorStrikesIt) {
  simulate();
  step(20);
  auto* zombie = engine::findObjectOfType<PhysicsEntity_AI_Zombie>();
  ASSERT_NE(zombie, nullptr);
  ASSERT_NE(zombie->meleeAgent.get(), nullptr);
  const auto survivors = engine::findObjectsOfType<PhysicsEntity_Protagonist>();
  ASSERT_EQ(survivors.size(), 2u);
  PhysicsEntity_Protagonist* victim = survivors[0];
  // Stopped at its place; it still coasts a little, so the zombie starts close behind it.
  victim->_movementForce = 0.0f;
  // On the side it looks to (the level's zombie looks away from the survivors), with the
  // victim's back to it.
  const float side = zombie->flipped() ? 0.45f : -0.45f;
  victim->setFlipped(zombie->flipped());
  const engine::Vec2 at = victim->capsule()->bottomRigidbody()->position() + engine::Vec2{side, 0.0f};
  engine::RigidBody2D* bottom = zombie->capsule()->bottomRigidbody();
  engine::RigidBody2D* top = zombie->capsule()->topRigidbody();
  const engine::Vec2 headOffset = top->position() - bottom->position();
  bottom->setPosition(at);
  top->setPosition(at + headOffset);
  bool targeted = false;
  bool hurt = false;
  bool puff = false;
  app().stepUntil(
      [&] {
        // The strike shows a puff at the striker, a child of its bottom body.
        for (engine::Transform* c : bottom->transform().children())
          puff |= c->sceneObject().name().find("MeleeStrike") != std::string::npos;
        targeted |= zombie->meleeAgent.get()->target() == victim;
        hurt |= victim->bodyParts.get() && victim->bodyParts->anyBodyPartDestroyed();
        hurt |= victim->humanoidState().physicsSetup() != Morn::Entities::Humanoid::PhysicsSetup::Capsule;
        return targeted && hurt && puff;
      },
      600);
  EXPECT_TRUE(targeted) << log().dump();
  EXPECT_TRUE(hurt);
  EXPECT_TRUE(puff);
}
