// A level-sized run: 300 bodies with contact listeners piled in the physics scene, a bridge of
// about 300 links advanced by the mass-spring solver as a stepper service, stepped frame by
// frame through the physics stepper. Reports simulated seconds per wall second and heap
// allocations per simulation step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"
#include "simulation/solver/vidade_physics_solver.h"
#include "simulation/stepper/physics_stepper.h"

using engine::testing::totalAllocations;

namespace {

using engine::Vec2;
using Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::VidadePhysics::VidadeLink;
using Vt::VidadePhysics::VidadeLinkParameters;
using Vt::VidadePhysics::VidadePhysicsParameters;
using Vt::VidadePhysics::VidadePhysicsSolver;

// Measures whole frames of a level in which a pile of listening bodies and a truss solver run
// under the same stepper. Level builds the scene and the state layers, registers its BridgeService
// and switches to SimulateMode; from then on the stepper obtains the solver's work through
// beforePhysics2D. BM_LevelScene keeps its own clock and divides by the steps that the stepper
// counted, not by the frames it asked for. The step length is shared by the app's configuration,
// the solver and the speed figure, so it has to be changed here and not in one of them.
constexpr double kStep = 0.02;
constexpr int kBodies = 300;
// Must be a multiple of 4 plus 1 to be met exactly: each bay has a vertical, two chords and a
// diagonal, and one more vertical closes the end. 297 gives 74 bays, and 299 would be rounded down
// to the same truss.
constexpr int kBridgeLinks = 297;

// Begin and stay callbacks add one for the call and one for each contact point, so a call with two
// points adds 3; an end adds 1. Reading the contact count makes the listener use the collision
// data it is handed.
class ContactCounter : public engine::HostBehaviour {
  ENGINE_TYPE(ContactCounter, "Bench.LevelContactCounter", engine::HostBehaviour)
 public:
  long long events = 0;

 protected:
  void onCollisionBegin(const engine::Collision2D& c) override { events += 1 + c.contactCount(); }
  void onCollisionStay(const engine::Collision2D& c) override { events += 1 + c.contactCount(); }
  void onCollisionEnd(const engine::Collision2D&) override { ++events; }
};

// A truss of two chords, verticals and alternating diagonals, anchored at both ends, advanced
// by the solver before every physics step as the game's bridge service does.
class BridgeService : public IConsistentPhysicsService {
 public:
  // Lays out joints and links in local vectors first, then copies them into the state that the
  // solver provides.
  BridgeService() {
    const int columns = (kBridgeLinks - 1) / 4;
    std::vector<Vec2> positions;
    std::vector<bool> anchors;
    std::vector<VidadeLink> links;
    for (int c = 0; c <= columns; ++c) {
      // Column c has its lower joint at index 2c and its upper joint at 2c + 1, and the links
      // below rely on this numbering. The 75 columns make 150 joints, of which only the lower ones
      // at the two ends, 0 and 148, are anchors.
      positions.push_back({static_cast<float>(c), 0.0f});
      positions.push_back({static_cast<float>(c), 1.0f});
      anchors.push_back(c == 0 || c == columns);
      anchors.push_back(false);
    }
    // The length is measured from the positions, 1 for chords and verticals and about 1.414 for
    // diagonals, so it matches the truss as laid out.
    auto add = [&](int a, int b) { links.push_back({(positions[b] - positions[a]).magnitude(), a, b, 0}); };
    for (int c = 0; c <= columns; ++c) {
      add(2 * c, 2 * c + 1);
      // The last column gets its vertical but has no bay to its right; going on would use joint
      // indices past the end.
      if (c == columns) break;
      add(2 * c, 2 * c + 2);
      add(2 * c + 1, 2 * c + 3);
      // Even bays rise from the lower left joint and odd bays fall from the upper left one: 0 to
      // 3, then 3 to 4, so the diagonals form a zigzag.
      if (c % 2 == 0)
        add(2 * c, 2 * c + 3);
      else
        add(2 * c + 1, 2 * c + 2);
    }
    VidadeLinkParameters beam;
    beam.massPerLength = 1.0f;
    beam.breakForceStretching = 1e6f;
    beam.breakForceCompressing = 1e6f;
    beam.forceLinearStretching = 1000.0f;
    beam.forceLinearCompressing = 1200.0f;
    beam.minimumLengthForSpringForce = 0.5f;
    beam.reboundForceReduction = 0.1f;
    beam.velocityDamping = 20000.0f;
    types_ = {beam};
    VidadePhysicsParameters p;
    p.linkTypes = types_;
    linkCount = static_cast<int>(links.size());
    // The counts passed here size the state, so they must be those of the finished vectors. The
    // loops after it fill in positions, masses, anchors and links before the first solve.
    state_ = &solver_.init(p, static_cast<int>(positions.size()), linkCount,
                           VidadePhysicsSolver::ODESolverAlgorithm::SemiExplicitEuler);
    for (std::size_t j = 0; j < positions.size(); ++j) {
      state_->jointPosAndVel.position[j] = positions[j];
      state_->jointMasses[j] = 1.0f;
      state_->jointProperties[j].isStatic = anchors[j];
    }
    for (int i = 0; i < linkCount; ++i) state_->links[i] = links[static_cast<std::size_t>(i)];
    // The closure captures this and reads state_ through it, so the service must stay at its
    // address while it is registered. Each call advances the truss by one step of kStep.
    step_ = [this] { solver_.solveAllInPlace(*state_, static_cast<float>(kStep), 1, true); };
  }
  // Takes the place that the stepper's order names for the bridge solver, which fixes its turn
  // among the other services.
  int32_t order() const override {
    return toOrder(Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsServiceOrder::VidadePhysicsSolver);
  }
  // Hands out the closure made in the constructor instead of building a new one for each request.
  Action beforePhysics2D() const override { return step_; }
  int linkCount = 0;

 private:
  std::vector<VidadeLinkParameters> types_;
  VidadePhysicsSolver solver_;
  Vt::VidadePhysics::VidadeState* state_ = nullptr;
  Action step_;
};

// The bridge is declared after the app and so is destroyed before it. The destructor body runs
// earlier still and takes the service off the stepper while the bridge is whole.
struct Level {
  std::unique_ptr<engine::HeadlessApp> app;
  Vt::Essentials::StateManager* manager = nullptr;
  BridgeService bridge;

  explicit Level(bool allowSleeping) {
    engine::StaticReset::resetAll();
    auto dir = std::filesystem::temp_directory_path() / "bench-level-scene";
    std::filesystem::create_directories(dir);
    app = std::make_unique<engine::HeadlessApp>(
        engine::HeadlessConfig{.frameTime = kStep, .fixedDelta = kStep, .dataRoot = dir.string()});
    Vt::Essentials::registerFrameworkTypes(app->types());
    registerSimulationTypes(app->types());
    app->types().add<ContactCounter>();
    app->scenes().add("Level", 0, [](engine::SceneBuilder&) {});
    app->start();
    Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app->scenes());

    auto& root = engine::SceneObject::create("DeserializationRoot");
    auto wall = [&](engine::Vec3 at, Vec2 size) {
      auto& o = engine::SceneObject::create("Wall", &root.transform());
      o.transform().setPosition(at);
      o.addComponent<engine::BoxCollider2D>().setSize(size);
    };
    // The floor's top is at y = 0 and the inner faces of the walls at x = -12 and 12, which keeps
    // the pile in one place.
    wall({0, -0.5f, 0}, {26, 1});
    wall({-12.5f, 20, 0}, {1, 40});
    wall({12.5f, 20, 0}, {1, 40});
    for (int i = 0; i < kBodies; ++i) {
      auto& o = engine::SceneObject::create("Body" + std::to_string(i), &root.transform());
      const int column = i % 20, row = i / 20;
      // Twenty bodies to a row, with odd rows shifted by 0.3 so that bodies do not stand in exact
      // columns. Body 45 is in column 5 of row 2 and starts at (-5.5, 3.1); the rightmost start,
      // 10.2, is still clear of the wall.
      o.transform().setPosition({-11.0f + 1.1f * static_cast<float>(column) + 0.3f * static_cast<float>(row % 2),
                                 1.0f + 1.05f * static_cast<float>(row), 0.0f});
      o.addComponent<engine::RigidBody2D>();
      if (i % 2 == 0)
        o.addComponent<engine::BoxCollider2D>().setSize({0.9f, 0.9f});
      else
        o.addComponent<engine::CircleCollider2D>().setRadius(0.45f);
      o.addComponent<ContactCounter>();
    }

    auto& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    auto& states = engine::SceneObject::create("States", &services.transform());
    states.setActive(false);
    manager = &states.addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings layer;
    layer.layer = "Ingame";
    layer.state = "BuildMode";
    manager->layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};
    states.setActive(true);
    auto& so = engine::SceneObject::create("Stepper", &services.transform());
    so.setActive(false);
    auto& stepper = so.addComponent<PhysicsStepper>();
    stepper.simulatingLayerStates = {Vt::Essentials::LayerState("Ingame", "SimulateMode")};
    so.setActive(true);
    engine::SceneObject::create("PhysicsScene").addComponent<Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene>();
    app->step(5);
    PhysicsStepper::registerConsistentService(&bridge);
    manager->set("Ingame", "SimulateMode");
    // Waits for the first simulation step before the physics scene's world is asked for below.
    app->stepUntil([] { return PhysicsStepper::step() > 0; }, 50);
    // Kept awake, every step costs the same (the worst case); else the pile settles as in the game.
    if (auto* w = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics())
      w->b2().SetAllowSleeping(allowSleeping);
    // Settled for 10 simulated seconds when bodies may sleep, so the measured steps are alike.
    app->step(allowSleeping ? 500 : 150);
  }
  ~Level() { PhysicsStepper::unRegisterConsistentService(&bridge); }
};

void BM_LevelScene(benchmark::State& state) {
  Level level(state.range(0) != 0);
  // Both starting values are read after the level is built and settled, so setup does not enter
  // the figures.
  const long long allocsBefore = totalAllocations();
  const int32_t stepsBefore = PhysicsStepper::step();
  double seconds = 0.0;
  for (auto _ : state) {
    // The clock encloses only the frame, so the speed figure leaves out the loop's own
    // bookkeeping.
    const auto start = std::chrono::steady_clock::now();
    level.app->step(1);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double steps = static_cast<double>(PhysicsStepper::step() - stepsBefore);
  // Without steps the divisions below would have no meaning, so the run is reported as failed.
  if (steps <= 0) {
    state.SkipWithError("the stepper did not step");
    return;
  }
  // For example, 1000 steps of 0.02 s are 20 simulated seconds; done in 2 s of wall time they give
  // 10.
  state.counters["sim_s_per_wall_s"] = steps * kStep / seconds;
  state.counters["allocs_per_step"] = static_cast<double>(totalAllocations() - allocsBefore) / steps;
  state.counters["steps_per_frame"] = steps / static_cast<double>(state.iterations());
  state.counters["bridge_links"] = level.bridge.linkCount;
}
// Argument: 1 lets resting bodies sleep (the game's setting), 0 keeps every body awake.
// A fixed number of frames, so runs of different code measure the same stretch of simulation.
BENCHMARK(BM_LevelScene)->ArgName("sleeping")->Arg(1)->Arg(0)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
