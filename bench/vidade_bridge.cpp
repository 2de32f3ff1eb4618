// The bridge layer's hot paths: the solver coupling plus solve per simulation step (against the
// solver alone on the same bridge), its heap allocations per step, and the validation of one
// link against 500 others as the builder runs it on every cursor move.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/budget/fixed_budget_provider.h"
#include "vidade/builder/vidade_link_validation.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/vidade_types.h"

using engine::testing::totalAllocations;

namespace {

namespace V = Vt::VavaveReriRIZ;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::Undo::ChangeHistory;

// Builds the bridge when a run is initialised, after the run's clean-up.
struct RunStartService : Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  // Stays empty unless the bench is built as a run; the destructor of BridgeBench uses that to
  // tell whether the service was registered.
  std::function<void()> onInit;
  int32_t order() const override { return 0; }
  // Hands out the stored callback, so whatever onInit holds when this is called is what builds the
  // bridge.
  Action initializeSimulation() const override { return onInit; }
};

// A long Warren truss on anchors every eight panels, built in edit mode or set running.
struct BridgeBench {
  // The stepper is given the address of this member and its callback captures the bench, so a
  // BridgeBench has to stay where it was built. The unique_ptr member rules out copying and the
  // declared destructor keeps the compiler from adding a move.
  RunStartService rebuild;
  int panels = 0;
  std::unique_ptr<engine::HeadlessApp> app;
  Vt::Essentials::StateManager* states = nullptr;
  V::VidadePhysicsSolverManager* manager = nullptr;
  std::shared_ptr<V::VidadeJointElementConfig> jointConfig;
  std::shared_ptr<V::VidadeLinkElementConfig> wood;

  explicit BridgeBench(int targetLinks, bool run) {
    // The link registry, the change history and the stepper are reached through static functions,
    // and the benchmark library may call a benchmark function several times in one process. The
    // reset comes before the new app so that it starts without the previous bridge.
    engine::StaticReset::resetAll();
    auto dir = std::filesystem::temp_directory_path() / "bench-vidade";
    std::filesystem::create_directories(dir);
    // Frame time and fixed step are equal, so a frame advances the simulation by one step's worth
    // of time.
    app = std::make_unique<engine::HeadlessApp>(
        engine::HeadlessConfig{.frameTime = 0.02, .fixedDelta = 0.02, .dataRoot = dir.string()});
    Vt::Essentials::registerFrameworkTypes(app->types());
    registerSimulationTypes(app->types());
    registerVidadeTypes(app->types());
    app->scenes().add("Level", 0, [](engine::SceneBuilder&) {});
    app->start();
    Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app->scenes());

    auto& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    auto& so = engine::SceneObject::create("States", &services.transform());
    // The state manager gets its layer while inactive, so the layer exists, in BuildMode, when the
    // manager goes active.
    so.setActive(false);
    states = &so.addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings layer;
    layer.layer = "Ingame";
    layer.state = "BuildMode";
    states->layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};
    so.setActive(true);
    auto& st = engine::SceneObject::create("Stepper", &services.transform());
    st.setActive(false);
    // Only SimulateMode is listed as a simulating state. The bridge therefore rests while the
    // layer is in BuildMode, until the run branch below switches it.
    st.addComponent<PhysicsStepper>().simulatingLayerStates = {Vt::Essentials::LayerState("Ingame", "SimulateMode")};
    st.setActive(true);

    jointConfig = std::make_shared<V::VidadeJointElementConfig>();
    auto& jt = engine::SceneObject::create("JointTemplate");
    // Both templates stay inactive; they are there to be copied. Config and template refer to each
    // other: the component holds the config, and the config points back to the template object,
    // which it does not own.
    jt.setActive(false);
    jt.addComponent<engine::RigidBody2D>().setGravityScale(0.0f);
    jt.addComponent<V::VidadeJoint>().elementConfig = jointConfig;
    jointConfig->prefab = &jt;
    wood = std::make_shared<V::VidadeLinkElementConfig>();
    wood->costs = 1;
    wood->jointConfig = jointConfig;
    wood->physicsParams.massPerLength = 1.0f;
    // The break forces are 50000 times the linear forces, to keep links from breaking. The number
    // of links, and with it the work per step, then stays the same during a measurement.
    wood->physicsParams.breakForceStretching = wood->physicsParams.breakForceCompressing = 1e9f;
    wood->physicsParams.forceLinearStretching = wood->physicsParams.forceLinearCompressing = 20000.0f;
    wood->physicsParams.velocityDamping = 200.0f;
    auto& lt = engine::SceneObject::create("LinkTemplate");
    lt.setActive(false);
    lt.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& box = lt.addComponent<engine::BoxCollider2D>();
    // With an offset of half its length the box covers x from 0 to 1 in local space, so the link
    // begins at its own origin. Across, it reaches 0.1 to either side.
    box.setSize({1.0f, 0.2f});
    box.setOffset({0.5f, 0.0f});
    lt.addComponent<V::VidadeLinkComponent>().elementConfig = wood;
    wood->prefab = &lt;

    auto& bridge = engine::SceneObject::create("BridgeServices");
    bridge.setActive(false);
    auto& provider = bridge.addComponent<V::FixedBudgetProvider>();
    // About a billion against a cost setting of 1 in the link config, so money does not stop the
    // construction of even the largest truss.
    provider.budget = 1 << 30;
    // The budget provider and the link types are set while the object is inactive, so the handler
    // and the manager find them when it goes active.
    bridge.addComponent<V::ConstructionBudgetHandler>().setBudgetProvider(&provider);
    manager = &bridge.addComponent<V::VidadePhysicsSolverManager>();
    manager->setAvailableLinkElements({wood});
    manager->physicsConfig.iterations = 8;
    bridge.setActive(true);
    engine::SceneObject::create("PhysicsScene").addComponent<Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene>();
    auto& root = engine::SceneObject::create("DeserializationRoot");
    // A truss of p panels has p lower links, p - 1 upper ones and 2p diagonals, 4p - 1 in all;
    // this solves for p and rounds down. A target of 300 gives 75 panels and 299 links, 500 gives
    // 125 and 499, 3000 gives 750 and 2999.
    panels = (targetLinks + 1) / 4;
    for (int i = 0; i <= panels; i += 8) anchorAt(root, static_cast<float>(i));
    // Puts an anchor under the far end when the loop has not reached it. With 75 panels the loop
    // ends at 72 and this adds 75; with a multiple of 8 the end already has its anchor and a
    // second one would lie on top of it.
    if (panels % 8 != 0) anchorAt(root, static_cast<float>(panels));
    app->step(3);
    if (run) {
      // For a run the truss is not built here but by the callback. The callback is set and
      // registered before the state changes, so it is in place when the run is initialised.
      rebuild.onInit = [this] { truss(); };
      PhysicsStepper::registerConsistentService(&rebuild);
      states->set("Ingame", "SimulateMode");
      // Steps frames until the run has reached step 20, and gives up after 100 frames.
      app->stepUntil([] { return PhysicsStepper::step() >= 20; }, 100);
    } else {
      truss();
    }
  }
  // Runs before the members are destroyed, so the service is taken off the stepper while both the
  // app and the service still exist.
  ~BridgeBench() {
    if (rebuild.onInit) PhysicsStepper::unRegisterConsistentService(&rebuild);
  }

  void truss() {
    auto lock = ChangeHistory::lock();
    // The lower row lies at y = 0 and the upper row at y = 1, shifted by half a panel. The last
    // panel gets no upper link because that would reach past the end. Links meet only by naming
    // the same position, and this works because the coordinates are multiples of 0.5, which a
    // float holds exactly, so neighbours pass identical values.
    for (int i = 0; i < panels; ++i) {
      const float x = static_cast<float>(i);
      build({x, 0.0f}, {x + 1.0f, 0.0f});
      if (i + 1 < panels) build({x + 0.5f, 1.0f}, {x + 1.5f, 1.0f});
      build({x, 0.0f}, {x + 0.5f, 1.0f});
      build({x + 0.5f, 1.0f}, {x + 1.0f, 0.0f});
    }
  }

  void anchorAt(engine::SceneObject& root, float x) {
    auto& o = engine::SceneObject::create("Anchor", &root.transform());
    // Inactive until the body type, the grounded flag and the config are set, so the joint goes
    // active as a fixed one. The anchors stand at whole x values with y = 0, where the lower row
    // of the truss has its joints.
    o.setActive(false);
    o.transform().setPosition({x, 0.0f, 0.0f});
    o.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& j = o.addComponent<V::VidadeJoint>();
    j.grounded_ = true;
    j.elementConfig = jointConfig;
    o.setActive(true);
  }

  // Goes through the same command as an edit of the bridge, so the joints come from the command
  // and need not be created here. Only the two end positions are given.
  void build(engine::Vec2 a, engine::Vec2 b) {
    V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
    c.LinkConfig = wood;
    c.StartJointPosition_PS = a;
    c.EndJointPosition_PS = b;
    ChangeHistory::performCommand(c, false);
  }
};

void BM_CouplingAndSolve(benchmark::State& state) {
  // Twenty stepped steps into a run; the manager is then stepped directly (the stepper idles
  // between frames, so the step number stays past the run's first step).
  BridgeBench b(static_cast<int>(state.range(0)), true);
  // Twenty unmeasured pairs let the coupling's buffers settle. No host physics step runs between
  // the two calls, here or in the measured loop, so the cost of the physics engine itself is not
  // in the result.
  for (int i = 0; i < 20; ++i) {
    b.manager->beforeHostPhysics();
    b.manager->afterHostPhysics();
  }
  long long allocations = 0;
  long long steps = 0;
  for (auto _ : state) {
    const long long before = totalAllocations();
    b.manager->beforeHostPhysics();
    b.manager->afterHostPhysics();
    allocations += totalAllocations() - before;
    ++steps;
  }
  // The number of links the manager really simulates, which can be compared with the 4p - 1 that
  // the truss should have.
  state.counters["links"] = static_cast<double>(b.manager->simulatedLinks().size());
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}

// Takes its start from the same running bridge as BM_CouplingAndSolve, so with equal arguments the
// difference between the two times is the cost of the coupling.
void BM_SolverAlone(benchmark::State& state) {
  BridgeBench b(static_cast<int>(state.range(0)), true);
  // The same state the coupling solves, advanced by the solver with nothing around it.
  auto& s = const_cast<Vt::VidadePhysics::VidadeState&>(*b.manager->vidadeState());
  Vt::VidadePhysics::VidadePhysicsSolver solver;
  Vt::VidadePhysics::VidadePhysicsParameters p;
  std::vector<Vt::VidadePhysics::VidadeLinkParameters> types{b.wood->physicsParams};
  p.linkTypes = types;
  // init() sizes a state for the given counts and returns a reference to it. The loops below fill
  // that state, so the manager's own state is only read and is not advanced.
  auto& own = solver.init(p, s.jointCount, s.linkCount, Vt::VidadePhysics::VidadePhysicsSolver::ODESolverAlgorithm::Midpoint);
  // Masses, properties and positions are copied, but not velocities; those stay as init() left
  // them.
  for (int i = 0; i < s.jointCount; ++i) {
    own.jointMasses[i] = s.jointMasses[i];
    own.jointProperties[i] = s.jointProperties[i];
    own.jointPosAndVel.position[i] = s.jointPosAndVel.position[i];
  }
  for (int i = 0; i < s.linkCount; ++i) own.links[i] = s.links[i];
  // The 0.02 and the 8 repeat the fixed step and the iteration count set in BridgeBench and have
  // to change together with them, or the two benchmarks no longer do the same work. Each round
  // goes on from the result of the one before.
  for (auto _ : state) solver.solveAllInPlace(own, 0.02f, 8, false);
  state.counters["links"] = static_cast<double>(s.linkCount);
}

void BM_ValidateLinkAgainst500(benchmark::State& state) {
  // Built in edit mode, as for a player placing links; the 125 panels give 499 existing links.
  BridgeBench b(500, false);
  const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  float x = 0.0f;
  for (auto _ : state) {
    // The cursor walks along the truss in steps of 0.37, about 324 positions before it starts
    // over. As 0.37 does not divide the panel width, the tested link meets the panels at changing
    // offsets. It lies at y 2 to 2.5, above the upper row at y = 1.
    x += 0.37f;
    if (x > 120.0f) x = 0.0f;
    const auto r = V::VidadeLinkValidation::validateLink(*b.wood, {x, 2.0f}, {x + 2.3f, 2.5f},
                                                  V::VidadeLinkValidation::BuildingChecks::Everything, links);
    benchmark::DoNotOptimize(r);
  }
  state.counters["links"] = static_cast<double>(links.size());
}

// Next to a no-build area every validation runs the physics queries.
void BM_ValidateLinkAgainst500NearANoBuildArea(benchmark::State& state) {
  BridgeBench b(500, false);
  auto& wall = engine::SceneObject::create("Wall");
  wall.setTag(V::VidadeLinkValidation::kDisallowBuildingTag);
  wall.transform().setPosition({60.0f, 3.0f, 0.0f});
  // The wall covers x from -5 to 125 and y from 2.75 to 3.25. The tested links rise from y = 2 to
  // 3.5 and end at x = 122.3 at most, so each of them crosses it.
  wall.addComponent<engine::BoxCollider2D>().setSize({130.0f, 0.5f});
  const engine::Scene physics = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScene();
  // The wall is created outside the physics scene and is moved there when that scene is valid; the
  // step that follows lets the move take effect before the first query.
  if (physics.isValid()) b.app->sceneManager().moveToScene(wall, physics);
  b.app->step(1);
  const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  // One warm-up move grows the query buffers; later moves reuse them.
  (void)V::VidadeLinkValidation::validateLink(*b.wood, {0.0f, 2.0f}, {2.3f, 3.5f},
                                              V::VidadeLinkValidation::BuildingChecks::Everything, links);
  float x = 0.0f;
  long long collisions = 0, runs = 0, allocations = 0;
  for (auto _ : state) {
    x += 0.37f;
    if (x > 120.0f) x = 0.0f;
    const long long before = totalAllocations();
    const auto r = V::VidadeLinkValidation::validateLink(*b.wood, {x, 2.0f}, {x + 2.3f, 3.5f},
                                                  V::VidadeLinkValidation::BuildingChecks::Everything, links);
    allocations += totalAllocations() - before;
    collisions += r == V::VidadeLinkValidation::BuildingResult::Collision ? 1 : 0;
    ++runs;
  }
  // The share of moves that ended in a collision, which shows whether the wall was really met.
  state.counters["blocked"] = static_cast<double>(collisions) / static_cast<double>(runs);
  state.counters["allocs_per_move"] = static_cast<double>(allocations) / static_cast<double>(runs);
}

// As above while one link moves between cursor moves (a dragged element): the queries push that
// one body and check the others by their placement stamps.
void BM_ValidateLinkAgainst500NearANoBuildAreaWhileOneLinkMoves(benchmark::State& state) {
  BridgeBench b(500, false);
  auto& wall = engine::SceneObject::create("Wall");
  wall.setTag(V::VidadeLinkValidation::kDisallowBuildingTag);
  wall.transform().setPosition({60.0f, 3.0f, 0.0f});
  wall.addComponent<engine::BoxCollider2D>().setSize({130.0f, 0.5f});
  const engine::Scene physics = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScene();
  if (physics.isValid()) b.app->sceneManager().moveToScene(wall, physics);
  b.app->step(1);
  const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  // One warm-up move grows the query buffers; later moves reuse them.
  (void)V::VidadeLinkValidation::validateLink(*b.wood, {0.0f, 2.0f}, {2.3f, 3.5f},
                                              V::VidadeLinkValidation::BuildingChecks::Everything, links);
  // The first registered link stands in for the dragged element. Its starting position is kept,
  // because the offsets below are taken from it.
  engine::Transform& moved = links.front()->transform();
  const engine::Vec3 home = moved.position();
  float x = 0.0f;
  long long runs = 0, allocations = 0;
  for (auto _ : state) {
    x += 0.37f;
    if (x > 120.0f) x = 0.0f;
    const long long before = totalAllocations();
    // Even rounds put the link at its starting position and odd rounds 0.01 above it. As both are
    // counted from the same point, the link does not drift away however long the benchmark runs.
    // The move lies between the two counter readings, so its allocations count too.
    moved.setPosition(home + engine::Vec3(0.0f, (runs & 1) ? 0.01f : 0.0f, 0.0f));
    const auto r = V::VidadeLinkValidation::validateLink(*b.wood, {x, 2.0f}, {x + 2.3f, 3.5f},
                                                  V::VidadeLinkValidation::BuildingChecks::Everything, links);
    allocations += totalAllocations() - before;
    benchmark::DoNotOptimize(r);
    ++runs;
  }
  state.counters["allocs_per_move"] = static_cast<double>(allocations) / static_cast<double>(runs);
}

// The same without the no-build test: the part of the validation that is the bridge's own.
void BM_ValidateLinkAgainst500WithoutNoBuildAreas(benchmark::State& state) {
  BridgeBench b(500, false);
  const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.37f;
    if (x > 120.0f) x = 0.0f;
    bool any = false;
    // The overlap test is made here by hand, since the checks passed to validateLink below leave
    // it out. The |= does not stop at the first hit, so all links are tested in each round and the
    // time does not depend on the cursor position.
    for (const V::VidadeLinkComponent* l : links) any |= l->doesOverlap({x, 2.0f}, {x + 2.3f, 2.5f});
    const auto r = V::VidadeLinkValidation::validateLink(
        *b.wood, {x, 2.0f}, {x + 2.3f, 2.5f},
        V::VidadeLinkValidation::BuildingChecks::Length | V::VidadeLinkValidation::BuildingChecks::Money |
            V::VidadeLinkValidation::BuildingChecks::BuildLimit,
        links);
    // Keeps the compiler from dropping the overlap loop, whose result is not used otherwise.
    benchmark::DoNotOptimize(any);
    benchmark::DoNotOptimize(r);
  }
}

}  // namespace

BENCHMARK(BM_ValidateLinkAgainst500NearANoBuildArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidateLinkAgainst500NearANoBuildAreaWhileOneLinkMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidateLinkAgainst500WithoutNoBuildAreas)->Unit(benchmark::kMicrosecond);
// The same two sizes as for BM_SolverAlone below, so that the results can be set side by side.
BENCHMARK(BM_CouplingAndSolve)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolverAlone)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidateLinkAgainst500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
