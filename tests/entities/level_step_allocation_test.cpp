// A steady full level step allocates nothing: survivors from the templates walking over a road
// of kinematic bodies that the bridge moves and whose link colliders stretch every step, and a
// vehicle driving on its own lane. Counted with the allocation counter, never timed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/support/allocation_counter.h"
#include "entities/entities_types.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/templates/humanoid_templates.h"
#include "entities/vehicles/vehicles_handler.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"
#include "tests/entities/support/vehicle_rig.h"

namespace enttest {
namespace {

using Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

constexpr int kRoad = 60;

// Stands in for the bridge solver: the road bodies sway on a slow wave, and each link's
// collider is scaled to the gap it spans, as the game's link colliders are.
class SwayingRoad : public IConsistentPhysicsService {
 public:
  std::vector<engine::RigidBody2D*> road;
  std::vector<engine::Transform*> links;
  int32_t order() const override { return -10; }
  Action beforePhysics2D() const override { return step_; }

 private:
  Action step_ = [this] {
    ++tick_;
    for (std::size_t i = 0; i < road.size(); ++i) {
      const float x = static_cast<float>(i) + 0.5f;
      road[i]->movePosition({x, 0.02f * std::sin(0.05f * static_cast<float>(tick_) + 0.3f * x)});
    }
    for (std::size_t i = 0; i < links.size(); ++i)
      links[i]->setLocalScale({1.0f + 0.05f * std::sin(0.07f * static_cast<float>(tick_ + static_cast<int>(i))), 1.0f, 1.0f});
  };
  int tick_ = 0;
};

TEST(LevelStepAllocationTest, ASteadyStepOfWalkersOnASwayingRoadAndADrivingVehicleAllocatesNothing) {
  engine::StaticReset::resetAll();
  engine::Log::setEchoToStderr(false);
  auto dir = std::filesystem::temp_directory_path() / "level-step-allocation";
  std::filesystem::create_directories(dir);
  engine::HeadlessApp app({.frameTime = 0.02, .fixedDelta = 0.02, .dataRoot = dir.string()});
  Vt::Essentials::registerFrameworkTypes(app.types());
  registerSimulationTypes(app.types());
  Morn::Entities::registerEntitiesTypes(app.types());
  app.types().add<TestEngineNoise>();
  app.scenes().add("Level", 0, [](engine::SceneBuilder&) {});
  app.start();
  Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app.scenes());
  Morn::Entities::Templates::registerHumanoidTemplates(app.templates());

  auto& services = engine::SceneObject::create("Services");
  services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  auto& states = engine::SceneObject::create("States", &services.transform());
  states.setActive(false);
  auto& manager = states.addComponent<Vt::Essentials::StateManager>();
  Vt::Essentials::LayerDefinitionSettings layer;
  layer.layer = "Ingame";
  layer.state = "BuildMode";
  manager.layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};
  states.setActive(true);
  auto& so = engine::SceneObject::create("Stepper", &services.transform());
  so.setActive(false);
  so.addComponent<PhysicsStepper>().simulatingLayerStates = {Vt::Essentials::LayerState("Ingame", "SimulateMode")};
  so.setActive(true);
  Morn::Entities::Templates::addHumanoidServices(services);
  engine::SceneObject::create("Vehicles", &services.transform()).addComponent<Morn::Entities::Vehicle::VehiclesHandler>();
  engine::SceneObject::create("PhysicsScene").addComponent<Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene>();
  app.step(3);

  auto& root = engine::SceneObject::create("DeserializationRoot");
  SwayingRoad bridge;
  for (int c = 0; c < kRoad; ++c) {
    auto& o = engine::SceneObject::create("Road", &root.transform());
    o.transform().setPosition({c + 0.5f, 0.0f, 0.0f});
    auto& body = o.addComponent<engine::RigidBody2D>();
    body.setBodyType(engine::RigidbodyType2D::Kinematic);
    o.addComponent<engine::BoxCollider2D>().setSize({1.0f, 0.2f});
    bridge.road.push_back(&body);
    // A thin rail link under the road, scaled along its length every step.
    auto& link = engine::SceneObject::create("Link", &o.transform());
    link.transform().setLocalPosition({0.0f, -0.3f, 0.0f});
    link.addComponent<engine::BoxCollider2D>().setSize({1.0f, 0.05f});
    bridge.links.push_back(&link.transform());
  }
  // The vehicle's lane, well below the walkers.
  auto& lane = engine::SceneObject::create("Lane", &root.transform());
  lane.transform().setPosition({kRoad / 2.0f, -20.5f, 0.0f});
  lane.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Static);
  lane.addComponent<engine::BoxCollider2D>().setSize({kRoad + 40.0f, 1.0f});
  VehicleRig rig = makeVehicle(&root.transform(), {2.0f, -20.0f}, {.speed = 3.0f, .force = 30.0f});

  auto& holder = engine::SceneObject::create("Humanoids", &root.transform());
  holder.setActive(false);
  std::vector<Morn::Entities::Humanoid::PhysicsEntity_Humanoid*> walkers;
  for (int i = 0; i < 4; ++i) {
    engine::InstantiateOptions o;
    o.parent = &holder.transform();
    engine::SceneObject* h = engine::instantiate("Survivor.prefab", o);
    ASSERT_NE(h, nullptr);
    h->transform().setPosition({1.0f + 6.0f * static_cast<float>(i), 0.1f, 0.0f});
    walkers.push_back(h->getComponent<Morn::Entities::Humanoid::PhysicsEntity_Humanoid>());
  }
  holder.setActive(true);
  app.step(5);
  PhysicsStepper::registerConsistentService(&bridge);
  manager.set("Ingame", "SimulateMode");
  ASSERT_TRUE(app.stepUntil([] { return PhysicsStepper::step() > 0; }, 50));
  // Landed, walking and driving: pools and lists have grown to their steady size.
  app.step(60);
  const float walkerX = walkers[0]->capsule()->bottomRigidbody()->position().x;
  const float vehicleX = rig.vehicle->mainBody()->position().x;
  const int32_t stepsBefore = PhysicsStepper::step();

  const long long before = engine::testing::totalAllocations();
  app.step(100);
  const long long allocations = engine::testing::totalAllocations() - before;

  EXPECT_EQ(PhysicsStepper::step() - stepsBefore, 100);
  EXPECT_EQ(allocations, 0);
  // The step did what a level step does: the survivors walk on the road, the vehicle drives.
  for (auto* w : walkers) EXPECT_TRUE(w->grounded());
  EXPECT_GT(walkers[0]->capsule()->bottomRigidbody()->position().x, walkerX + 0.5f);
  EXPECT_GT(rig.vehicle->mainBody()->position().x, vehicleX + 1.0f);
  PhysicsStepper::unRegisterConsistentService(&bridge);
}

}  // namespace
}  // namespace enttest
