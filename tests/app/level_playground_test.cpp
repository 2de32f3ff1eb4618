// The playground level, headless, reached through the menu's "Sandbox world": its truck drives
// across the built bridge after the survivors, and its barrel's blast breaks the bridge links
// in its radius, leaves the others and destroys the crate beside it.
#include <gtest/gtest.h>

#include "app/game_scenes.h"
#include "app/level_view.h"
#include "tests/app/support/level_scene_test.h"
#include "tests/app/support/playground_solution.h"
#include "core/core_types.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "entities/entities_types.h"
#include "entities/explosives/explosive_object.h"
#include "entities/hazards/destroyable_object_module.h"
#include "entities/vehicles/vehicle.h"
#include "framework/framework_types.h"
#include "framework/states/state_manager.h"
#include "persistence/persistence_types.h"
#include "scenes/authoring/level_source.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/tactics_types.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/vidade_types.h"

namespace {

namespace V = Vt::VavaveReriRIZ;
using Morn::Entities::Explosives::ExplosiveObject;
using Morn::Entities::Vehicle::Vehicle;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using app::testing::buildPlaygroundSolution;

class LevelPlaygroundTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override {
    LevelSceneTest::SetUp();
    bootToMainMenu({.levels = {{"Playground.json", app::kPlaygroundLevel}}});
    step(5);
    click({0, app::kMenuSandboxY});
    waitForBuildMode();
    step(2);
  }
  // Both survivors planned to go on at the lookout, so the run does not stop there.
  static void planGoingOn() {
    namespace T = Morn::Tactics;
    T::DecisionHandler* h = T::DecisionHandler::existingInstance();
    auto* waypoint = engine::findObjectOfType<T::Waypoint>();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(waypoint, nullptr);
    T::AWaypointAction* right = nullptr;
    for (const auto& a : waypoint->waypointActions())
      if (auto* m = dynamic_cast<T::WaypointActionDirection*>(a.get()); m && m->getDirection() == Morn::Directions::Direction::Right)
        right = m;
    ASSERT_NE(right, nullptr);
    for (const T::Character* c : T::CharacterRegistry::instance()->levelCharacters())
      h->setWaypointDecision(*h->getCharacterWaypointSlots(*c, *waypoint)[0], right, false);
  }
  void simulate() {
    planGoingOn();
    click({app::kModeButtonX, app::kHudY});
    ASSERT_TRUE(app().stepUntil([] { return PhysicsStepper::step() > 2; }, 200)) << log().dump();
  }
};

TEST_F(LevelPlaygroundTest, TheTruckDrivesAcrossAndTheBarrelsBlastBreaksTheLinksAndTheCrateInItsRadius) {
  buildPlaygroundSolution();
  auto* truck = engine::findObjectOfType<Vehicle>();
  ExplosiveObject* barrel = nullptr;  // the timed one; the truck's fuel is not
  for (auto* e : engine::findObjectsOfType<ExplosiveObject>())
    if (e->timedExplosive()) barrel = e;
  auto* crate = engine::findObjectOfType<Morn::Entities::Hazards::DestroyableObjectModule>();
  ASSERT_NE(truck, nullptr);
  ASSERT_NE(barrel, nullptr);
  ASSERT_NE(crate, nullptr);
  ASSERT_EQ(truck->axles().size(), 2u);
  const engine::Vec2 origin = barrel->explosionOrigin();
  const float radius = barrel->explosionRadius();
  simulate();
  const float startX = truck->mainBody()->position().x;

  // The fuse runs out once the truck has left the deck; every link stands until then. The
  // blast acts at each link's body, which sits at its left joint: where it was just before.
  const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  ASSERT_EQ(links.size(), 6u);
  std::vector<engine::Vec2> before(links.size());
  bool intactUntilBlast = true;
  ASSERT_TRUE(app().stepUntil(
      [&] {
        if (!barrel->active()) return true;
        for (std::size_t i = 0; i < links.size(); ++i) {
          const engine::Vec3 p = links[i]->sceneObject().transform().position();
          before[i] = {p.x, p.y};
          intactUntilBlast &= !links[i]->isBroken();
        }
        return false;
      },
      1800))
      << barrel->currentTimer();
  EXPECT_TRUE(intactUntilBlast) << "the truck's load alone broke the deck";
  step(3);
  // Near the barrel a link breaks; out of its reach one stands (the falloff decides between).
  int broken = 0, intact = 0;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const float d = (before[i] - origin).magnitude();
    if (d < radius * 0.6f) {
      EXPECT_TRUE(links[i]->isBroken()) << before[i].x << ", " << before[i].y;
    }
    if (d > radius) {
      EXPECT_FALSE(links[i]->isBroken()) << before[i].x << ", " << before[i].y;
    }
    (links[i]->isBroken() ? broken : intact) += 1;
  }
  EXPECT_TRUE(crate->destroyed()) << "the crate beside the barrel";
  EXPECT_GE(broken, 1);
  EXPECT_GE(intact, 1);
  // It drove the whole way from behind the survivors and over the deck before the blast.
  EXPECT_GT(truck->mainBody()->position().x, 4.0f) << "from " << startX;
}

}  // namespace
