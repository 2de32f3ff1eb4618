// Level props in a running simulation: a full step of a vehicle crossing a road bridge with
// fuses, timers and the portal mover in the loop, and one explosion among loose bodies; time
// and heap allocations per step in steady state.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/support/allocation_counter.h"
#include "entities/entities_types.h"
#include "entities/explosives/explosive_object.h"
#include "entities/explosives/explosive_object_handler.h"
#include "entities/portals/physics_object_mover_portal.h"
#include "entities/registry/physics_entities_registry.h"
#include "entities/timers/consistent_destroy_in_seconds_handler.h"
#include "entities/timers/timer_handler.h"
#include "entities/vehicles/vehicle.h"
#include "entities/vehicles/vehicles_handler.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/budget/fixed_budget_provider.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/vidade_types.h"

using engine::testing::totalAllocations;

namespace {

namespace V = Vt::VavaveReriRIZ;
namespace Ent = Morn::Entities;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// Sets up a headless level around a road bridge and measures it three ways: whole frames, direct
// calls of the props' handlers, and repeated explosions. PropsLevel creates services, templates,
// ground, vehicle and barrels while the Ingame layer is in BuildMode, then registers the rebuild
// service, switches to SimulateMode and steps until the stepper has counted 20 steps. The road
// links are not placed by the setup itself but by the callback that initializeSimulation hands
// out. Each benchmark warms up its own path before it reads the allocation counter, which keeps
// growth on first use out of the figures.
struct RunStartService : Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  std::function<void()> onInit;
  int32_t order() const override { return 0; }
  // Returns onInit as it stands at the call, so it has to be assigned before the service is
  // registered.
  Action initializeSimulation() const override { return onInit; }
};

// The raw pointers refer to scene objects and components that this struct does not own. The
// stepper is given the address of rebuild and the callback captures this, so the level has to stay
// at one address from registration until its destructor.
struct PropsLevel {
  RunStartService rebuild;
  std::unique_ptr<engine::HeadlessApp> app;
  Vt::Essentials::StateManager* states = nullptr;
  engine::SceneObject* root = nullptr;
  engine::Transform* services = nullptr;
  // One joint config serves both the anchors and the wood links, so a change to it affects the
  // whole bridge.
  std::shared_ptr<V::VidadeJointElementConfig> jointConfig;
  std::shared_ptr<V::VidadeLinkElementConfig> wood;
  Ent::Vehicle::Vehicle* vehicle = nullptr;
  Ent::Explosives::ExplosiveObjectHandler* explosives = nullptr;

  // spanLinks is the number of links of length 1, and so also the length of the gap between the
  // two grounds.
  explicit PropsLevel(int spanLinks) {
    engine::Log::setEchoToStderr(false);
    // Google Benchmark may call a benchmark function several times while it picks an iteration
    // count, and each call builds a new level in the same process. Static state of the previous
    // level is cleared before anything new is created.
    engine::StaticReset::resetAll();
    auto dir = std::filesystem::temp_directory_path() / "bench-level-props";
    std::filesystem::create_directories(dir);
    // The frame time equals the fixed delta, so one frame carries one 0.02 s step and counts per
    // frame can be read as counts per step.
    app = std::make_unique<engine::HeadlessApp>(
        engine::HeadlessConfig{.frameTime = 0.02, .fixedDelta = 0.02, .dataRoot = dir.string()});
    Vt::Essentials::registerFrameworkTypes(app->types());
    registerSimulationTypes(app->types());
    registerVidadeTypes(app->types());
    Ent::registerEntitiesTypes(app->types());
    app->scenes().add("Level", 0, [](engine::SceneBuilder&) {});
    app->start();
    Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app->scenes());

    auto& s = engine::SceneObject::create("Services");
    s.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    services = &s.transform();
    auto& so = engine::SceneObject::create("States", services);
    // The object is inactive while its component is configured, so that activation finds the layer
    // definitions in place. The stepper, bridge services, anchors, vehicle and barrels are built
    // the same way.
    so.setActive(false);
    states = &so.addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings layer;
    layer.layer = "Ingame";
    layer.state = "BuildMode";
    states->layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};
    so.setActive(true);
    auto& st = engine::SceneObject::create("Stepper", services);
    st.setActive(false);
    // The layer starts in BuildMode and this list names SimulateMode, so the switch at the end of
    // the constructor is what lets the simulation begin.
    st.addComponent<PhysicsStepper>().simulatingLayerStates = {Vt::Essentials::LayerState("Ingame", "SimulateMode")};
    st.setActive(true);
    engine::SceneObject::create("Registry", services).addComponent<Ent::PhysicsEntitiesRegistry>();
    engine::SceneObject::create("Vehicles", services).addComponent<Ent::Vehicle::VehiclesHandler>();
    engine::SceneObject::create("Timers", services).addComponent<Ent::TimerHandler>();
    engine::SceneObject::create("Destroyer", services).addComponent<Ent::ConsistentDestroyInSecondsHandler>();
    engine::SceneObject::create("PortalMover", services).addComponent<Ent::Portals::PhysicsObjectMover_Portal>();
    explosives = &engine::SceneObject::create("Explosives", services).addComponent<Ent::Explosives::ExplosiveObjectHandler>();

    jointConfig = std::make_shared<V::VidadeJointElementConfig>();
    auto& jt = engine::SceneObject::create("JointTemplate");
    jt.setActive(false);
    jt.addComponent<engine::RigidBody2D>().setGravityScale(0.0f);
    jt.addComponent<V::VidadeJoint>().elementConfig = jointConfig;
    // Config and template refer to each other: the template's joint carries the config, and the
    // config names the template as its prefab. The template is left inactive, as it is a pattern
    // for joints and not part of the bridge.
    jointConfig->prefab = &jt;
    wood = std::make_shared<V::VidadeLinkElementConfig>();
    wood->costs = 1;
    wood->jointConfig = jointConfig;
    wood->physicsParams.massPerLength = 1.0f;
    // A break force of 1e9 next to a stiffness of 20000 puts breaking out of reach of the
    // vehicle's load, so the road keeps its links while it is measured.
    wood->physicsParams.breakForceStretching = wood->physicsParams.breakForceCompressing = 1e9f;
    wood->physicsParams.forceLinearStretching = wood->physicsParams.forceLinearCompressing = 20000.0f;
    wood->physicsParams.velocityDamping = 200.0f;
    auto& lt = engine::SceneObject::create("LinkTemplate");
    lt.setActive(false);
    lt.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& box = lt.addComponent<engine::BoxCollider2D>();
    box.setSize({1.0f, 0.2f});
    // Half the width as offset makes the box run from x = 0 to x = 1 from the link's origin
    // instead of being centred on it, with its top at y = 0.1.
    box.setOffset({0.5f, 0.0f});
    lt.addComponent<V::VidadeLinkComponent>().elementConfig = wood;
    wood->prefab = &lt;

    auto& bridge = engine::SceneObject::create("BridgeServices");
    bridge.setActive(false);
    auto& provider = bridge.addComponent<V::FixedBudgetProvider>();
    // About a thousand million against a cost of 1 for wood, so the budget does not limit the
    // rebuild.
    provider.budget = 1 << 30;
    bridge.addComponent<V::ConstructionBudgetHandler>().setBudgetProvider(&provider);
    auto& manager = bridge.addComponent<V::VidadePhysicsSolverManager>();
    manager.setAvailableLinkElements({wood});
    manager.physicsConfig.iterations = 8;
    bridge.setActive(true);
    engine::SceneObject::create("PhysicsScene").addComponent<Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene>();
    root = &engine::SceneObject::create("DeserializationRoot");
    // The bound is inclusive so that the far end is anchored too: 16 links give anchors at 0, 4,
    // 8, 12 and 16. A span that is not a multiple of 4 would leave its far end without one.
    for (int i = 0; i <= spanLinks; i += 4) anchorAt(static_cast<float>(i));
    // Each ground is 40 wide and centred 20 beyond an end of the bridge, so for 16 links they
    // cover -40 to 0 and 16 to 56. Their top is at -0.4 + 0.5 = 0.1, level with the top of the
    // link boxes, so the wheels meet no step.
    for (float cx : {-20.0f, static_cast<float>(spanLinks) + 20.0f}) {
      engine::SceneObject& g = engine::SceneObject::create("Ground", &root->transform());
      g.transform().setPosition({cx, -0.4f, 0.0f});
      g.addComponent<engine::BoxCollider2D>().setSize({40.0f, 1.0f});
    }
    makeVehicle(-3.0f);
    // Untimed explosives far off: their fuses are walked every step, none goes off.
    for (int i = 0; i < 20; ++i) explosive({-30.0f - 2.0f * static_cast<float>(i), 10.0f}, -1.0f);
    app->step(3);
    // Link i runs from (i, 0) to (i + 1, 0), so neighbours meet at the same position and every
    // fourth position falls on an anchor. spanLinks is captured by value because the callback
    // outlives the constructor call.
    rebuild.onInit = [this, spanLinks] {
      auto lock = Vt::Undo::ChangeHistory::lock();
      for (int i = 0; i < spanLinks; ++i) {
        V::AddRemoveVidadeLink::BuildVidadeLinkCommand c, out;
        c.LinkConfig = wood;
        c.StartJointPosition_PS = {static_cast<float>(i), 0.0f};
        c.EndJointPosition_PS = {static_cast<float>(i) + 1.0f, 0.0f};
        Vt::Undo::ChangeHistory::performCommand(c, &out, false);
      }
    };
    // Registered before the switch to SimulateMode, since the callback must be known when the
    // simulation is initialised; otherwise the vehicle would meet an empty gap.
    PhysicsStepper::registerConsistentService(&rebuild);
    states->set("Ingame", "SimulateMode");
    app->stepUntil([] { return PhysicsStepper::step() >= 20; }, 100);
  }
  // The destructor body runs before the members are destroyed, so the stepper drops the address of
  // rebuild while both it and the app still exist.
  ~PropsLevel() { PhysicsStepper::unRegisterConsistentService(&rebuild); }

  void anchorAt(float x) {
    auto& o = engine::SceneObject::create("Anchor", &root->transform());
    o.setActive(false);
    o.transform().setPosition({x, 0.0f, 0.0f});
    // Gravity and contacts do not move a kinematic body, so the anchors hold the bridge in place.
    o.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& j = o.addComponent<V::VidadeJoint>();
    j.grounded_ = true;
    j.elementConfig = jointConfig;
    o.setActive(true);
  }
  // Chassis and wheels are children of the inactive vehicle object, so the last line activates
  // them together, after the joints are connected.
  void makeVehicle(float x) {
    engine::SceneObject& o = engine::SceneObject::create("Vehicle", &root->transform());
    o.setActive(false);
    vehicle = &o.addComponent<Ent::Vehicle::Vehicle>();
    vehicle->speed_ = 3.0f;
    vehicle->force_ = 30.0f;
    vehicle->_groundedCheckLayerMask = engine::LayerMask::all();
    engine::SceneObject& chassis = engine::SceneObject::create("Chassis", &o.transform());
    chassis.transform().setPosition({x, 0.8f, 0.0f});
    auto& body = chassis.addComponent<engine::RigidBody2D>();
    chassis.addComponent<engine::BoxCollider2D>().setSize({1.6f, 0.4f});
    vehicle->mainBody_ = &body;
    for (float side : {-0.6f, 0.6f}) {
      engine::SceneObject& w = engine::SceneObject::create("Wheel", &o.transform());
      // A centre at 0.4 with radius 0.3 puts the bottom of the wheel at 0.1, just on the ground.
      w.transform().setPosition({x + side, 0.4f, 0.0f});
      auto& wb = w.addComponent<engine::RigidBody2D>();
      w.addComponent<engine::CircleCollider2D>().setRadius(0.3f);
      auto& joint = chassis.addComponent<engine::WheelJoint2D>();
      joint.setConnectedBody(&wb);
      // With automatic configuration off, the anchors below stay as given. The chassis is at
      // height 0.8 and its anchor at -0.4, which gives 0.4, the wheel's own centre, so the joint
      // starts without an offset to correct.
      joint.setAutoConfigureConnectedAnchor(false);
      joint.setAnchor({side, -0.4f});
      joint.setConnectedAnchor({0.0f, 0.0f});
    }
    o.setActive(true);
  }
  // The fuse and blast values are set before activation. The returned reference is to a component
  // of the scene and is valid only as long as that object.
  Ent::Explosives::ExplosiveObject& explosive(engine::Vec2 at, float timer) {
    engine::SceneObject& o = engine::SceneObject::create("Barrel", &root->transform());
    o.setActive(false);
    o.transform().setPosition({at.x, at.y, 0.0f});
    auto& e = o.addComponent<Ent::Explosives::ExplosiveObject>();
    e.timer = timer;
    e._explosionRadius = 6.0f;
    e._explosionImpulse = 2.0f;
    e._explosionDamage = 10;
    o.setActive(true);
    return e;
  }
};

// One frame (one simulation step) while the vehicle drives onto and across the bridge. The
// count includes the engine's rebuild of road link fixtures while the links change length; the
// props' own services are counted alone below.
void BM_VehicleOnBridgeStep(benchmark::State& state) {
  PropsLevel level(static_cast<int>(state.range(0)));
  for (int i = 0; i < 20; ++i) level.app->step(1);
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    // The counter is read right around the step, so allocations of the benchmark loop itself are
    // not counted.
    const long long before = totalAllocations();
    level.app->step(1);
    allocations += totalAllocations() - before;
    ++rounds;
  }
  // The vehicle starts at x = -3, so a position not beyond that means that an idle scene was
  // measured. The negated comparison also catches a position that is not a number.
  if (!(level.vehicle->mainBody()->position().x > -3.0f)) state.SkipWithError("the vehicle did not drive");
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}
BENCHMARK(BM_VehicleOnBridgeStep)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// The props' own services of one step (motors, fuses, timers, portal passages, destruction).
void BM_PropsServices(benchmark::State& state) {
  PropsLevel level(16);
  for (int i = 0; i < 20; ++i) level.app->step(1);
  // The handlers are looked up once the level has created them, and the pointers are good only
  // while this level exists.
  auto* vehicles = Ent::Vehicle::VehiclesHandler::instance();
  auto* timers = Ent::TimerHandler::instance();
  auto* portals = Ent::Portals::PhysicsObjectMover_Portal::instance();
  auto* destroyer = Ent::ConsistentDestroyInSecondsHandler::instance();
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    const long long before = totalAllocations();
    // Called directly, with no physics step between rounds, so the bodies are not moved on by the
    // simulation and the handlers meet the same vehicle and the same 20 untimed barrels.
    level.explosives->handle();
    timers->handle();
    vehicles->handle();
    portals->moveObjects();
    destroyer->handle();
    allocations += totalAllocations() - before;
    ++rounds;
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}
BENCHMARK(BM_PropsServices)->Unit(benchmark::kMicrosecond);

// One explosion among range(0) loose boxes, re-armed each round (query, falloff, pushes).
void BM_Explosion(benchmark::State& state) {
  PropsLevel level(8);
  auto& barrel = level.explosive({-60.0f, 30.0f}, -1.0f);
  for (int64_t i = 0; i < state.range(0); ++i) {
    engine::SceneObject& o = engine::SceneObject::create("Crate", &level.root->transform());
    // Ten crates to a row, 0.6 apart: crate 37 starts at (-58.8, 29.8). Even with 100 crates the
    // farthest centre, (-63, 33.4), is about 4.5 from the barrel and so within its radius of 6.
    o.transform().setPosition({-63.0f + static_cast<float>(i % 10) * 0.6f, 28.0f + static_cast<float>(i / 10) * 0.6f, 0.0f});
    // Without gravity the crates do not fall out of the blast radius during the steps before the
    // measurement.
    o.addComponent<engine::RigidBody2D>().setGravityScale(0.0f);
    o.addComponent<engine::BoxCollider2D>().setSize({0.4f, 0.4f});
  }
  level.app->step(3);
  // Explosions before the measurement let buffers reach their working size. No step follows them,
  // so the crates are given pushes but do not travel, and later rounds find them at the same
  // places.
  for (int i = 0; i < 5; ++i) {
    barrel.setActive(true);
    level.explosives->explode(barrel);
  }
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    // Re-arming is part of the measured time but comes before the counter is read, so its
    // allocations are left out.
    barrel.setActive(true);
    const long long before = totalAllocations();
    level.explosives->explode(barrel);
    allocations += totalAllocations() - before;
    ++rounds;
  }
  state.counters["allocs_per_explosion"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}
BENCHMARK(BM_Explosion)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
