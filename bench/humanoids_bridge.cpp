// 200 humanoids from the game's templates (survivors walking, zombies standing) on a bridge of
// about 300 links carried by the mass-spring solver, whose road is a row of kinematic bodies
// placed on the solver's joints each step. One simulation step per frame through the physics
// stepper: its cost, the shares of the solver, of the physics step with its contacts and of
// the step services (state machines, walker, ground probes, visual updaters, hinge bars), and
// heap allocations per step in steady state.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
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
#include "entities/humanoid/entity_state_machines.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "entities/registry/physics_entities_registry.h"
#include "entities/visuals/visual_updater_handler.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/templates/humanoid_templates.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"
#include "simulation/solver/vidade_physics_solver.h"
#include "simulation/stepper/physics_stepper.h"

using engine::testing::totalAllocations;

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vec2;
using Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::VidadePhysics::VidadeLink;
using Vt::VidadePhysics::VidadeLinkParameters;
using Vt::VidadePhysics::VidadePhysicsParameters;
using Vt::VidadePhysics::VidadePhysicsSolver;

// The app gets this value both as its frame time and as its fixed delta, so one frame advances the
// simulation by one step, and the bridge solve is given the same time span.
constexpr double kStep = 0.02;
constexpr int kColumns = 75;  // 4 links a column: 300 links
constexpr int kHumanoids = 200;
// The solve each step: the integrator and its sub-steps per step (the benchmark's arguments).
VidadePhysicsSolver::ODESolverAlgorithm gAlgorithm = VidadePhysicsSolver::ODESolverAlgorithm::SemiExplicitEuler;
// Read at each solve, while gAlgorithm is read once when the bridge is built. Both must be set
// before a Level is constructed, because its settling steps already use them.
int gIterations = 1;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A two-chord truss anchored every 15 columns; the upper chord carries the road bodies.
class BridgeService : public IConsistentPhysicsService {
 public:
  BridgeService() {
    std::vector<Vec2> positions;
    std::vector<bool> anchors;
    std::vector<VidadeLink> links;
    // Column c owns two joints: 2c on the lower chord at y = -1 and 2c + 1 on the upper chord at y
    // = 0. The inclusive bound closes the last bay, giving 76 columns and 152 joints. The anchors
    // fall on the lower joints of columns 0, 15, 30, 45, 60 and 75.
    for (int c = 0; c <= kColumns; ++c) {
      positions.push_back({static_cast<float>(c), -1.0f});
      positions.push_back({static_cast<float>(c), 0.0f});
      anchors.push_back(c % 15 == 0);
      anchors.push_back(false);
    }
    auto add = [&](int a, int b) { links.push_back({(positions[b] - positions[a]).magnitude(), a, b, 0}); };
    for (int c = 0; c < kColumns; ++c) {
      add(2 * c, 2 * c + 1);
      add(2 * c, 2 * c + 2);
      add(2 * c + 1, 2 * c + 3);
      // Diagonals alternate direction from bay to bay. Bay 0 links joints 0-1, 0-2, 1-3 and 0-3;
      // bay 1 links 2-3, 2-4, 3-5 and 3-4. Without them the bays would be squares that can shear.
      if (c % 2 == 0)
        add(2 * c, 2 * c + 3);
      else
        add(2 * c + 1, 2 * c + 2);
    }
    VidadeLinkParameters beam;
    beam.massPerLength = 1.0f;
    beam.breakForceStretching = 1e7f;
    beam.breakForceCompressing = 1e7f;
    beam.forceLinearStretching = 20000.0f;
    beam.forceLinearCompressing = 20000.0f;
    beam.minimumLengthForSpringForce = 0.5f;
    beam.velocityDamping = 20000.0f;
    types_ = {beam};
    VidadePhysicsParameters p;
    p.linkTypes = types_;
    linkCount = static_cast<int>(links.size());
    state_ = &solver_.init(p, static_cast<int>(positions.size()), linkCount, gAlgorithm);
    for (std::size_t j = 0; j < positions.size(); ++j) {
      state_->jointPosAndVel.position[j] = positions[j];
      state_->jointMasses[j] = 1.0f;
      state_->jointProperties[j].isStatic = anchors[j];
    }
    for (int i = 0; i < linkCount; ++i) state_->links[i] = links[static_cast<std::size_t>(i)];
    // The lambda captures this, and Level registers the service by address, so a BridgeService
    // must stay where it was built. The timed span includes moving the road bodies, so
    // solverSeconds is the cost of solve and write-back together.
    step_ = [this] {
      const auto t = Clock::now();
      solver_.solveAllInPlace(*state_, static_cast<float>(kStep), gIterations, true);
      // The road follows the upper chord, as the coupling writes links back.
      for (std::size_t c = 0; c < road.size(); ++c) {
        // Body c lies over the bay between upper joints 2c + 1 and 2c + 3: for c = 0 these are
        // joints 1 and 3, at x = 0 and 1 before any load, with the midpoint at 0.5. With 75 bodies
        // the last one reads joint 151, the highest index, so road must not grow past kColumns
        // entries.
        const Vec2 a = state_->jointPosAndVel.position[2 * c + 1], b = state_->jointPosAndVel.position[2 * c + 3];
        road[c]->movePosition((a + b) * 0.5f);
      }
      solverSeconds += since(t);
    };
  }
  int32_t order() const override {
    return toOrder(Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsServiceOrder::VidadePhysicsSolver);
  }
  Action beforePhysics2D() const override { return step_; }

  int linkCount = 0;
  std::vector<engine::RigidBody2D*> road;
  double solverSeconds = 0.0;

 private:
  std::vector<VidadeLinkParameters> types_;
  VidadePhysicsSolver solver_;
  Vt::VidadePhysics::VidadeState* state_ = nullptr;
  Action step_;
};

// Time stamps at the ends of the step's two service phases: the gap between them is the
// physics step with its contacts.
class PhaseClock : public IConsistentPhysicsService {
 public:
  // Two clocks work as a pair. Before physics, the first one stamps the start of the step and the
  // last one the end of the phase; after physics, the first one closes the physics gap and the
  // last one closes the step. This relies on the stepper running lower orders first.
  explicit PhaseClock(bool first) : first_(first) {
    before_ = [this] { (first_ ? stepStart : beforeEnd) = Clock::now(); };
    after_ = [this] {
      if (first_) {
        afterStart = Clock::now();
        // Both clocks need their partner set before registration, as each reads the other's stamp.
        // If a step starts at 0 us, the earlier phase ends at 3, the later one begins at 10 and
        // the step ends at 12, this adds 7 and the last clock adds 12 to stepSeconds.
        physicsSeconds += std::chrono::duration<double>(afterStart - partner->beforeEnd).count();
      } else {
        stepSeconds += std::chrono::duration<double>(Clock::now() - partner->stepStart).count();
      }
    };
  }
  int32_t order() const override {
    return first_ ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  }
  Action beforePhysics2D() const override { return before_; }
  Action updateConsistent() const override { return after_; }

  PhaseClock* partner = nullptr;
  Clock::time_point stepStart{}, beforeEnd{}, afterStart{};
  double physicsSeconds = 0.0, stepSeconds = 0.0;

 private:
  bool first_;
  Action before_, after_;
};

// The constructor leaves the scene simulating and settled. app is declared first and so destroyed
// last, after the bridge and the clocks, and the destructor body takes those services out of the
// stepper before they go away. A Level can be neither copied nor moved, which the captured this
// pointers rely on.
struct Level {
  std::unique_ptr<engine::HeadlessApp> app;
  Vt::Essentials::StateManager* manager = nullptr;
  BridgeService bridge;
  PhaseClock first{true}, last{false};
  std::vector<Morn::Entities::Humanoid::PhysicsEntity_Humanoid*> humanoids;

  Level() {
    engine::StaticReset::resetAll();
    engine::Log::setEchoToStderr(false);
    auto dir = std::filesystem::temp_directory_path() / "bench-humanoids-bridge";
    std::filesystem::create_directories(dir);
    app = std::make_unique<engine::HeadlessApp>(
        engine::HeadlessConfig{.frameTime = kStep, .fixedDelta = kStep, .dataRoot = dir.string()});
    Vt::Essentials::registerFrameworkTypes(app->types());
    registerSimulationTypes(app->types());
    Morn::Entities::registerEntitiesTypes(app->types());
    app->scenes().add("Level", 0, [](engine::SceneBuilder&) {});
    app->start();
    Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app->scenes());
    Morn::Entities::Templates::registerHumanoidTemplates(app->templates());
    first.partner = &last;
    last.partner = &first;

    auto& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    auto& states = engine::SceneObject::create("States", &services.transform());
    states.setActive(false);
    manager = &states.addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings layer;
    layer.layer = "Ingame";
    // The layer starts outside SimulateMode, the one state the stepper is set to simulate in. The
    // scene can thus be built over several frames, and simulation waits until the manager is
    // switched over at the end of the constructor.
    layer.state = "BuildMode";
    manager->layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};
    states.setActive(true);
    auto& so = engine::SceneObject::create("Stepper", &services.transform());
    so.setActive(false);
    auto& stepper = so.addComponent<PhysicsStepper>();
    stepper.simulatingLayerStates = {Vt::Essentials::LayerState("Ingame", "SimulateMode")};
    so.setActive(true);
    Morn::Entities::Templates::addHumanoidServices(services);
    engine::SceneObject::create("PhysicsScene").addComponent<Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene>();
    app->step(3);

    auto& root = engine::SceneObject::create("DeserializationRoot");
    auto wall = [&](engine::Vec3 at, Vec2 size) {
      auto& o = engine::SceneObject::create("Wall", &root.transform());
      o.transform().setPosition(at);
      o.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Static);
      o.addComponent<engine::BoxCollider2D>().setSize(size);
    };
    // A floor below for whoever walks off, and walls that keep everybody on the stage.
    wall({kColumns / 2.0f, -6.0f, 0}, {kColumns + 20.0f, 1});
    wall({-3.0f, 0, 0}, {1, 14});
    wall({kColumns + 3.0f, 0, 0}, {1, 14});
    for (int c = 0; c < kColumns; ++c) {
      auto& o = engine::SceneObject::create("Road", &root.transform());
      o.transform().setPosition({c + 0.5f, 0.0f, 0.0f});
      auto& body = o.addComponent<engine::RigidBody2D>();
      body.setBodyType(engine::RigidbodyType2D::Kinematic);
      o.addComponent<engine::BoxCollider2D>().setSize({1.0f, 0.2f});
      // The index in road doubles as the bay number in the bridge's step, so bodies must be added
      // from left to right. Being kinematic, they carry the humanoids without being pushed by
      // them, and no load from the crowd is passed to the solver here.
      bridge.road.push_back(&body);
    }
    auto& holder = engine::SceneObject::create("Humanoids", &root.transform());
    holder.setActive(false);
    for (int i = 0; i < kHumanoids; ++i) {
      engine::InstantiateOptions o;
      o.parent = &holder.transform();
      // One in four is a zombie (i = 3, 7, 11 and so on), which makes 50 zombies and 150
      // survivors. Index 0 is a survivor, and the walking check in the benchmark relies on that.
      engine::SceneObject* h = engine::instantiate(i % 4 == 3 ? "Zombie.prefab" : "Survivor.prefab", o);
      // The spacing puts the last one at 0.3 + 0.37 * 199 = 73.93, still over the 75 units of
      // road. The height of 0.1 is the top face of a road body, 0.2 thick and centred on y = 0.
      h->transform().setPosition({0.3f + 0.37f * static_cast<float>(i), 0.1f, 0.0f});
      humanoids.push_back(h->getComponent<Morn::Entities::Humanoid::PhysicsEntity_Humanoid>());
    }
    holder.setActive(true);
    app->step(5);
    PhysicsStepper::registerConsistentService(&bridge);
    PhysicsStepper::registerConsistentService(&first);
    PhysicsStepper::registerConsistentService(&last);
    manager->set("Ingame", "SimulateMode");
    app->stepUntil([] { return PhysicsStepper::step() > 0; }, 50);
    // Settled: the pool and list capacities have grown to their steady size.
    app->step(200);
  }
  ~Level() {
    PhysicsStepper::unRegisterConsistentService(&bridge);
    PhysicsStepper::unRegisterConsistentService(&first);
    PhysicsStepper::unRegisterConsistentService(&last);
  }
};

void BM_HumanoidsOnBridge(benchmark::State& state) {
  gAlgorithm = static_cast<VidadePhysicsSolver::ODESolverAlgorithm>(state.range(0));
  gIterations = static_cast<int>(state.range(1));
  Level level;
  const float startX = level.humanoids.front()->capsule()->bottomRigidbody()->position().x;
  level.bridge.solverSeconds = level.first.physicsSeconds = level.last.stepSeconds = 0.0;
  const long long allocsBefore = totalAllocations();
  const int32_t stepsBefore = PhysicsStepper::step();
  for (auto _ : state) level.app->step(1);
  // Read before the counters below are filled in: their map allocates.
  const long long allocs = totalAllocations() - allocsBefore;
  const double steps = static_cast<double>(PhysicsStepper::step() - stepsBefore);
  if (steps <= 0) {
    state.SkipWithError("the stepper did not step");
    return;
  }
  // The negated form also rejects a NaN position, for which the comparison is false, along with a
  // survivor who stood still or moved left.
  if (!(level.humanoids.front()->capsule()->bottomRigidbody()->position().x > startX)) {
    state.SkipWithError("the survivors did not walk");
    return;
  }
  int grounded = 0;
  for (auto* h : level.humanoids) grounded += h->grounded();
  const double total = level.last.stepSeconds;
  state.counters["step_us"] = 1e6 * total / steps;
  state.counters["solver_share"] = level.bridge.solverSeconds / total;
  state.counters["physics_contacts_share"] = level.first.physicsSeconds / total;
  // What remains after the solver and the physics gap, which do not overlap because the solve runs
  // in the earlier phase. With a 12 us step, 7 in physics and 2 in the solver, services get 3, a
  // share of 0.25. The stepper's own overhead between the clocks lands here too.
  state.counters["services_share"] = (total - level.first.physicsSeconds - level.bridge.solverSeconds) / total;
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / steps;
  state.counters["grounded"] = grounded;
  state.counters["links"] = level.bridge.linkCount;
}
// A fixed stretch of simulation, so runs of different code measure the same steps. Arguments:
// the integrator (0 Euler, 1 midpoint) and sub-steps per step: one Euler step, and the
// levels' midpoint solve with 8 and with 20 sub-steps.
BENCHMARK(BM_HumanoidsOnBridge)->Args({0, 1})->Args({1, 8})->Args({1, 20})->Iterations(500)->Unit(benchmark::kMicrosecond);

// Each entity service's pass on its own over the settled level: time and allocations.
template <class TService, class F>
void servicePass(benchmark::State& state, F pass) {
  Level level;
  TService* service = TService::instance();
  if (!service) {
    state.SkipWithError("no such service");
    return;
  }
  // Uncounted passes come first, so that first-use allocations stay out of the figure. The app is
  // not stepped from here on, so the counted passes run back to back with no physics step between
  // them.
  for (int i = 0; i < 5; ++i) pass(*service);
  const long long before = totalAllocations();
  for (auto _ : state) pass(*service);
  state.counters["allocs_per_pass"] =
      static_cast<double>(totalAllocations() - before) / static_cast<double>(state.iterations());
}

void BM_RegistryUpdate(benchmark::State& state) {
  servicePass<Morn::Entities::PhysicsEntitiesRegistry>(state, [](auto& s) { s.updateEntities(); });
}
void BM_StateMachines(benchmark::State& state) {
  servicePass<Morn::Entities::Humanoid::EntityStateMachine_Human>(state, [](auto& s) { s.run(); });
}
void BM_Walker(benchmark::State& state) {
  servicePass<Morn::Entities::PhysicsObjectMover_LinearHumanoid>(state, [](auto& s) { s.moveLinear(); });
}
void BM_VisualUpdaters(benchmark::State& state) {
  servicePass<Morn::Entities::Visuals::VisualUpdaterHandler>(state, [](auto& s) {
    // Sets one step of time by hand before each pass, so successive passes start from the same
    // 0.02 s and not from what the previous one left.
    s.accumulatedTime = static_cast<float>(kStep);
    s.updateFrame();
  });
}
BENCHMARK(BM_RegistryUpdate)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateMachines)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Walker)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisualUpdaters)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
