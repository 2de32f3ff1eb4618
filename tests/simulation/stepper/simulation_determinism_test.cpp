// The same level and inputs give bit-identical body and bridge states every step: across runs
// of one level (stop, then start again) and across engines with inline and threaded jobs. The
// job system's own counts prove that each engine ran its jobs in the mode it was given.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"
#include "simulation/snapshots/physics/joint2d_snapshot.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"
#include "simulation/stepper/physics_stepper.h"
#include "tests/simulation/solver/solver_test_support.h"

namespace simtest {
namespace {

using Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// Takes in one byte at a time, xor before multiply, so the order of bytes counts; unsigned
// overflow wraps. The running hash is passed by reference, so several calls chain into one value.
void mix(uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

// A mass-spring truss stepped by the solver at its service order; large enough that each pass
// spans several job batches, so the solver really schedules jobs.
struct TrussService : IConsistentPhysicsService {
  std::vector<solver_test::VidadeLinkParameters> types{solver_test::material(3000.0f, 4000.0f, 300.0f, 400.0f)};
  solver_test::Truss truss = solver_test::makeTruss(700);
  // Mutable because the service hooks are const, yet their actions load and advance the solver.
  mutable solver_test::VidadePhysicsSolver solver;
  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsServiceOrder::VidadePhysicsSolver);
  }
  // Loads the solver from the untouched truss while a run initializes, so a second run starts from
  // the same shape instead of the one the first run left.
  Action initializeSimulation() const override {
    return [this] {
      solver_test::VidadePhysicsParameters p;
      p.linkTypes = types;
      solver_test::loadTruss(solver, p, truss, solver_test::Algorithm::Midpoint);
    };
  }
  Action updateConsistent() const override {
    return [this] { solver.solveAllInPlace(*solver.vidadeState(), PhysicsStepper::deltaTime(), 1, true); };
  }
};

// Hashes position, angle and velocities of every body and the truss state after each step.
struct BodyHasher : IConsistentPhysicsService {
  std::vector<engine::RigidBody2D*> bodies;
  const TrussService* truss = nullptr;
  std::vector<uint64_t> hashes;
  // Must stay above the truss service's order, so that each hash sees the truss as solved in that
  // same step.
  int32_t order() const override { return 1000; }
  Action updateConsistent() const override {
    return [this] {
      uint64_t h = 1469598103934665603ull;
      // The truss pointer must be set before the first step, as it is not checked; a solver
      // without state just adds nothing to the hash.
      if (const auto* state = truss->solver.vidadeState()) {
        const uint64_t t = solver_test::hashState(*state);
        mix(h, &t, sizeof t);
      }
      for (engine::RigidBody2D* b : bodies) {
        // Raw bytes are hashed, not rounded values, so a difference in the last bit shows, even
        // 0.0 against -0.0. The order of the bodies matters too.
        engine::Vec2 p = b->position(), v = b->velocity();
        float a = b->rotation(), w = b->angularVelocity();
        mix(h, &p, sizeof p);
        mix(h, &a, sizeof a);
        mix(h, &v, sizeof v);
        mix(h, &w, sizeof w);
      }
      const_cast<BodyHasher*>(this)->hashes.push_back(h);
    };
  }
};

// The snapshot component lets a stop put the body back, which the second run needs in order to
// start from the same place.
engine::RigidBody2D& box(engine::SceneObject& root, const char* name, engine::Vec3 at, float angle) {
  auto& o = engine::SceneObject::create(name, &root.transform());
  o.transform().setPosition(at);
  o.transform().setEulerAngles({0.0f, 0.0f, angle});
  auto& b = o.addComponent<engine::RigidBody2D>();
  o.addComponent<engine::BoxCollider2D>();
  o.addComponent<Vt::Snapshots::Rigidbody2DSnapshot>();
  return b;
}

// One level: a ground, a stack of tilted boxes and a hinged pendulum, run `runs` times for
// `steps` steps each (a stop between runs restores snapshot 0). Returns the per-step hashes.
struct LevelRuns {
  std::vector<std::vector<uint64_t>> hashes;
  engine::jobs::JobRunCounts jobs;
};

LevelRuns runLevel(engine::JobMode jobs, int runs, int steps) {
  // Two engines live one after the other in this process, and static state such as the stepper's
  // services and counter must not pass from the first to the second.
  engine::StaticReset::resetAll();
  auto dir = std::filesystem::temp_directory_path() / "simulation-determinism";
  std::filesystem::create_directories(dir);
  // Frame time and fixed delta are equal, so a frame carries one fixed step.
  engine::HeadlessApp app({.frameTime = 0.02, .fixedDelta = 0.02, .dataRoot = dir.string(), .jobs = jobs});
  Vt::Essentials::registerFrameworkTypes(app.types());
  registerSimulationTypes(app.types());
  app.scenes().add("Level", 0, [](engine::SceneBuilder&) {});
  app.start();
  Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app.scenes());

  auto& root = engine::SceneObject::create("DeserializationRoot");
  auto& ground = engine::SceneObject::create("ground", &root.transform());
  ground.addComponent<engine::BoxCollider2D>().setSize({20.0f, 1.0f});
  BodyHasher hasher;
  // Each box is shifted and tilted a little more than the one below: box 0 is at (0, 1) with angle
  // 0, box 4 at (1.2, 5.4) with angle 28. The uneven stack topples into contacts that would expose
  // a change in order.
  for (int i = 0; i < 5; ++i)
    hasher.bodies.push_back(&box(root, "box", {0.3f * static_cast<float>(i), 1.0f + 1.1f * static_cast<float>(i), 0.0f},
                                 7.0f * static_cast<float>(i)));
  auto& anchor = box(root, "anchor", {5.0f, 6.0f, 0.0f}, 0.0f);
  // Kinematic, so it holds the hinge without falling. It is left out of the hashed bodies.
  anchor.setBodyType(engine::RigidbodyType2D::Kinematic);
  auto& bob = box(root, "bob", {7.0f, 6.0f, 0.0f}, 0.0f);
  auto& hinge = bob.sceneObject().addComponent<engine::HingeJoint2D>();
  hinge.setConnectedBody(&anchor);
  bob.sceneObject().addComponent<Vt::Snapshots::HingeJoint2DSnapshot>();
  hasher.bodies.push_back(&bob);

  auto& services = engine::SceneObject::create("Services");
  services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  auto& states = engine::SceneObject::create("States", &services.transform());
  // Kept inactive until the layers are set, so activation finds a configured manager; the stepper
  // below is built the same way.
  states.setActive(false);
  auto& manager = states.addComponent<Vt::Essentials::StateManager>();
  Vt::Essentials::LayerDefinitionSettings layer;
  layer.layer = "Ingame";
  layer.state = "BuildMode";
  manager.layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};
  states.setActive(true);
  auto& so = engine::SceneObject::create("Stepper", &services.transform());
  so.setActive(false);
  auto& stepper = so.addComponent<PhysicsStepper>();
  stepper.simulatingLayerStates = {Vt::Essentials::LayerState("Ingame", "SimulateMode")};
  using Sel = Vt::Essentials::LayerStateTransition::StateSelector;
  // Entering BuildMode from any state stops the run; the loop below relies on this between runs.
  stepper.resetLayerStateTransitions = {Vt::Essentials::LayerStateTransition("Ingame", Sel::Any, Sel::Specific, "", "BuildMode")};
  so.setActive(true);
  engine::SceneObject::create("PhysicsScene").addComponent<Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene>();
  app.step(5);
  TrussService trussService;
  hasher.truss = &trussService;
  PhysicsStepper::registerConsistentService(&trussService);
  PhysicsStepper::registerConsistentService(&hasher);
  // Reset after the setup, so the counts taken at the end cover the runs themselves.
  engine::jobs::resetRunCounts();

  LevelRuns out;
  for (int r = 0; r < runs; ++r) {
    hasher.hashes.clear();
    manager.set("Ingame", "SimulateMode");
    // The 20 spare frames are for the initialization, during which no hash is added: 120 steps may
    // take up to 140 frames.
    app.stepUntil([&] { return static_cast<int>(hasher.hashes.size()) >= steps; }, steps + 20);
    // Gives each list exactly `steps` entries, cutting extra ones and filling a short list with
    // zeros, so the lists can be compared by index.
    hasher.hashes.resize(static_cast<std::size_t>(steps));
    out.hashes.push_back(hasher.hashes);
    manager.set("Ingame", "BuildMode");
    app.step(1);
  }
  // Both services are locals registered by pointer, so they must leave the stepper's list before
  // this function returns.
  PhysicsStepper::unRegisterConsistentService(&hasher);
  PhysicsStepper::unRegisterConsistentService(&trussService);
  out.jobs = engine::jobs::runCounts();
  return out;
}

TEST(SimulationDeterminism, RunsAreBitIdenticalAcrossRestartsAndJobModes) {
  constexpr int kSteps = 120;
  // The first inline run is the reference: the second is held against it for the restart, the
  // threaded one for the job mode.
  const LevelRuns inlineRuns = runLevel(engine::JobMode::Inline, 2, kSteps);
  const LevelRuns tbbRuns = runLevel(engine::JobMode::Tbb, 1, kSteps);
  // Each engine ran its jobs in its own mode, and only in that one.
  EXPECT_GT(inlineRuns.jobs.inlineJobs, 0);
  EXPECT_EQ(inlineRuns.jobs.tbbJobs, 0);
  EXPECT_GT(tbbRuns.jobs.tbbJobs, 0);
  EXPECT_EQ(tbbRuns.jobs.inlineJobs, 0);
  ASSERT_EQ(inlineRuns.hashes.size(), 2u);
  ASSERT_EQ(tbbRuns.hashes.size(), 1u);
  ASSERT_EQ(inlineRuns.hashes[0].size(), static_cast<std::size_t>(kSteps));
  // The bodies moved: the hashes are not all alike.
  EXPECT_NE(inlineRuns.hashes[0].front(), inlineRuns.hashes[0].back());
  // ASSERT ends the test at the first step that differs, which is the useful one, since later
  // steps build on it.
  for (int i = 0; i < kSteps; ++i) {
    ASSERT_EQ(inlineRuns.hashes[0][i], inlineRuns.hashes[1][i]) << "restarted run differs at step " << i;
    ASSERT_EQ(inlineRuns.hashes[0][i], tbbRuns.hashes[0][i]) << "threaded jobs differ at step " << i;
  }
}

}  // namespace
}  // namespace simtest
