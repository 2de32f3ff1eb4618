// The playground level, headless, reached through the menu's "Sandbox world": its truck drives
// across the built bridge after the survivors, and its barrel's blast breaks the bridge links
// in its radius and leaves the others.
#include <gtest/gtest.h>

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
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "entities/entities_types.h"
#include "entities/explosives/explosive_object.h"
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
#include "tactics/tactics_types.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/vidade_types.h"

namespace {

namespace fs = std::filesystem;
namespace V = Vt::VavaveReriRIZ;
using Morn::Entities::Explosives::ExplosiveObject;
using Morn::Entities::Vehicle::Vehicle;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

std::string sourceDir() {
  const char* s = std::getenv("GAME_SOURCE_DIR");
  return s ? s : ".";
}

class LevelPlaygroundTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::setSize(800, 600);
    const fs::path levels = dataDir() / "levels";
    fs::create_directories(levels);
    Vt::GameSDK::registerSceneMembers();
    Morn::Entities::registerEntitySceneMembers();
    registerTacticsSceneMembers();
    std::ifstream in(sourceDir() + "/content/levels/Playground.json");
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto r = Vt::Serializer::compileLevelSource(text, "Playground.json");
    ASSERT_TRUE(r.ok()) << r.error;
    std::ofstream(levels / "Playground.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::Essentials::registerCoreTypes(app().types());
    Vt::GameSDK::registerPersistenceTypes(app().types());
    registerSimulationTypes(app().types());
    registerVidadeTypes(app().types());
    Vt::GameSDK::registerScenesTypes(app().types());
    Morn::Entities::registerEntitiesTypes(app().types());
    app::registerAppTypes(app().types());
    app::registerGameTemplates(app().engine().templates());
    app::registerGameScenes(app().scenes());
    Vt::GameSDK::installLevelSceneSource();
    Vt::Serializer::VtSceneDeserializerDataProvider_StreamingAssets::extraSearchFolders() = {levels.string()};
    app().start();
    ASSERT_TRUE(reach(app::kMainMenuSceneName));
    step(5);
    click({0, app::kMenuSandboxY});
    ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
    ASSERT_TRUE(app().stepUntil([] { return Vt::GameSDK::SceneDeserializer::deSerialized(); }, 120)) << log().dump();
    ASSERT_TRUE(app().stepUntil(
        [] {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          auto* states = engine::findObjectOfType<Vt::Essentials::StateManager>();
          return states && states->isSet(app::kIngameLayer, app::kBuildMode);
        },
        600));
    step(2);
  }
  bool reach(const std::string& scene) {
    return app().stepUntil([&] { return app().sceneManager().activeScene().name() == scene; }, 240);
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
  // The solution's deck: three wooden planks from anchor to anchor.
  static void buildDeck() {
    const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
    ASSERT_NE(materials, nullptr);
    const float xs[] = {-4.0f, -1.0f, 1.0f, 4.0f};
    for (int i = 0; i < 3; ++i) {
      V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
      c.LinkConfig = materials->road;
      c.StartJointPosition_PS = {xs[i], 0.0f};
      c.EndJointPosition_PS = {xs[i + 1], 0.0f};
      ASSERT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
    }
  }
  void simulate() {
    click({app::kModeButtonX, app::kHudY});
    ASSERT_TRUE(app().stepUntil([] { return PhysicsStepper::step() > 2; }, 200)) << log().dump();
  }
};

TEST_F(LevelPlaygroundTest, TheTruckDrivesAcrossAndTheBarrelsBlastBreaksTheLinksInItsRadius) {
  buildDeck();
  auto* truck = engine::findObjectOfType<Vehicle>();
  ExplosiveObject* barrel = nullptr;  // the timed one; the truck's fuel is not
  for (auto* e : engine::findObjectsOfType<ExplosiveObject>())
    if (e->timedExplosive()) barrel = e;
  ASSERT_NE(truck, nullptr);
  ASSERT_NE(barrel, nullptr);
  ASSERT_EQ(truck->axles().size(), 2u);
  const engine::Vec2 origin = barrel->explosionOrigin();
  const float radius = barrel->explosionRadius();
  simulate();
  const float startX = truck->mainBody()->position().x;

  // The fuse runs out once the truck has left the deck; every link stands until then. The
  // blast acts at each link's body, which sits at its left joint: where it was just before.
  const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  ASSERT_EQ(links.size(), 3u);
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
      1500))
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
  EXPECT_GE(broken, 1);
  EXPECT_GE(intact, 1);
  EXPECT_GT(truck->mainBody()->position().x - startX, 8.0f) << "the truck drove onto the deck";
}

}  // namespace
