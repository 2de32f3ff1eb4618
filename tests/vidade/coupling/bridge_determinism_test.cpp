// The same bridge gives bit-identical per-step hashes of every joint position and link force:
// over two runs (a stop in between restores snapshot 0 and rebuilds it) and with inline versus
// threaded jobs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/drivers/headless_app.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// Folds raw bytes into a running hash, which the code below uses to reduce the solver state after
// each step to one number. runBridge sets up a headless app with services, a state manager, a
// stepper and a bridge level, then simulates the same bridge several times and returns one list of
// hashes per run. The test compares those lists index by index. As bytes are hashed and not
// rounded values, a difference in a single bit of a position, velocity, force or break factor
// shows.
void mix(uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

// After the solve of each step: the solver's joint positions, velocities and forces and the
// links' break factors (their force relative to their strength).
struct StateHasher : Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  // Must be set before the first simulated step, as the update action dereferences it.
  const V::VidadePhysicsSolverManager* manager = nullptr;
  std::vector<uint64_t> hashes;
  int32_t order() const override { return 1000; }
  Action updateConsistent() const override {
    return [this] {
      const auto* s = manager->vidadeState();
      // A step without solver state adds no hash, so the list counts hashed steps and not frames.
      if (s == nullptr) return;
      uint64_t h = 1469598103934665603ull;
      for (int i = 0; i < s->jointCount; ++i) {
        mix(h, &s->jointPosAndVel.position[i], sizeof(engine::Vec2));
        mix(h, &s->jointPosAndVel.velocity[i], sizeof(engine::Vec2));
        mix(h, &s->jointForces[i], sizeof(engine::Vec2));
      }
      for (int i = 0; i < s->linkCount; ++i) mix(h, &s->linkBreakFactor[i], sizeof(float));
      // The interface method is const, while the hasher that runBridge creates is not, so casting
      // the const away to append is allowed.
      const_cast<StateHasher*>(this)->hashes.push_back(h);
    };
  }
};

std::vector<std::vector<uint64_t>> runBridge(engine::JobMode jobs, int runs, int steps) {
  // Each call starts from reset static state, so nothing from the inline runs reaches the threaded
  // one.
  engine::StaticReset::resetAll();
  auto dir = std::filesystem::temp_directory_path() / "vidade-determinism";
  std::filesystem::create_directories(dir);
  // Frame time and fixed step are equal, so one frame advances the simulation by one step's worth
  // of time.
  engine::HeadlessApp app({.frameTime = 0.02, .fixedDelta = 0.02, .dataRoot = dir.string(), .jobs = jobs});
  Vt::Essentials::registerFrameworkTypes(app.types());
  registerSimulationTypes(app.types());
  registerVidadeTypes(app.types());
  app.scenes().add("Level", 0, [](engine::SceneBuilder&) {});
  app.start();
  Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app.scenes());

  auto& services = engine::SceneObject::create("Services");
  services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  auto& states = engine::SceneObject::create("States", &services.transform());
  states.setActive(false);
  auto& stateManager = states.addComponent<Vt::Essentials::StateManager>();
  Vt::Essentials::LayerDefinitionSettings layer;
  layer.layer = "Ingame";
  layer.state = "BuildMode";
  stateManager.layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};
  states.setActive(true);
  auto& so = engine::SceneObject::create("Stepper", &services.transform());
  so.setActive(false);
  auto& stepper = so.addComponent<PhysicsStepper>();
  stepper.simulatingLayerStates = {Vt::Essentials::LayerState("Ingame", "SimulateMode")};
  using Sel = Vt::Essentials::LayerStateTransition::StateSelector;
  // Entering BuildMode from whatever state is the reset, which is what the switch back at the end
  // of each run relies on.
  stepper.resetLayerStateTransitions = {Vt::Essentials::LayerStateTransition("Ingame", Sel::Any, Sel::Specific, "", "BuildMode")};
  so.setActive(true);

  BridgeLevel level;
  level.makeTemplates();
  level.makeServices(100000);
  level.anchor({0, 0});
  level.anchor({8, 0});
  app.step(3);
  // A load pushes the bridge into motion through the link contact path of the solver.
  RunStartService rebuild;
  // The bridge is built when a run starts and not once up front, so a repeated run also covers the
  // rebuilding.
  rebuild.onInit = [&level] {
    auto lock = ChangeHistory::lock();
    level.warren(true);
  };
  PhysicsStepper::registerConsistentService(&rebuild);
  StateHasher hasher;
  hasher.manager = level.manager;
  PhysicsStepper::registerConsistentService(&hasher);

  std::vector<std::vector<uint64_t>> out;
  for (int r = 0; r < runs; ++r) {
    hasher.hashes.clear();
    stateManager.set("Ingame", "SimulateMode");
    // Allows 20 frames more than the steps wanted, 120 for 100, since the first frames after the
    // switch may produce no hash.
    app.stepUntil([&] { return static_cast<int>(hasher.hashes.size()) >= steps; }, steps + 20);
    // Brings every run to the same length, so the test can index all lists up to the step count.
    hasher.hashes.resize(static_cast<std::size_t>(steps));
    out.push_back(hasher.hashes);
    stateManager.set("Ingame", "BuildMode");
    app.step(1);
  }
  // Both services are locals registered by address, so they have to be taken out before this
  // function returns.
  PhysicsStepper::unRegisterConsistentService(&hasher);
  PhysicsStepper::unRegisterConsistentService(&rebuild);
  return out;
}

TEST(BridgeDeterminism, RunsAreBitIdenticalAcrossRestartsAndJobModes) {
  constexpr int kSteps = 100;
  // The second inline run follows a return to BuildMode within the same app, while the threaded
  // run gets an app of its own.
  auto inlineRuns = runBridge(engine::JobMode::Inline, 2, kSteps);
  auto tbbRuns = runBridge(engine::JobMode::Tbb, 1, kSteps);
  ASSERT_EQ(inlineRuns.size(), 2u);
  ASSERT_EQ(inlineRuns[0].size(), static_cast<std::size_t>(kSteps));
  // Without motion equal hashes would prove little, so an early step has to differ from the last
  // one.
  EXPECT_NE(inlineRuns[0][1], inlineRuns[0].back());  // the bridge moved
  for (int i = 0; i < kSteps; ++i) {
    // Stops at the first differing step, which is where the runs began to drift apart.
    ASSERT_EQ(inlineRuns[0][i], inlineRuns[1][i]) << "restarted run differs at step " << i;
    ASSERT_EQ(inlineRuns[0][i], tbbRuns[0][i]) << "threaded jobs differ at step " << i;
  }
}

}  // namespace
}  // namespace vidadetest
