// Heap allocations per simulation step of every shipped level run headless on its shipped
// bridge (and planned decisions), as `game --headless --verify-level` runs it, the check's own
// work included: over the whole run from the first step, and in the steady state after the
// run's first second. Figures only, nothing is asserted. With GAME_ALLOC_TRACE=1 in the
// environment the steady state's allocations are traced and printed grouped by call stack.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/shipped_levels.h"
#include "app/game_scenes.h"
#include "app/game_types.h"
#include "core/core_service_hooks.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/drivers/headless_app.h"
#include "engine/loop/init_hooks.h"
#include "engine/testing/support/allocation_counter.h"
#include "input/pointer/pointer_type_manager.h"
#include "levels/verification/bridge_file.h"
#include "levels/verification/decisions_file.h"
#include "levels/verification/level_verifier.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "simulation/stepper/physics_stepper.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::AllocationTrace;
using engine::testing::totalAllocations;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::Levels::LevelVerifier;
using Vt::GameSDK::Levels::LevelVerifyOptions;

// The run's first second at the simulation's fixed step of 0.02 s.
constexpr int kWarmSteps = 50;

using bench::Shipped;
using bench::kLevels;

// steadySteps stays 0 when the run ends before the warm-up is over. error is filled when loading
// fails or when the check does not finish.
struct Run {
  long long steps = 0, steadySteps = 0;
  long long allocations = 0, steadyAllocations = 0;
  long long worstSteadyFrame = 0;
  // With the trace: "step:allocations" of each steady frame that allocated.
  std::string allocatingSteps;
  bool finished = false;
  std::string error;
};

// Fills o from the bridge file named after the level and, where s.decisions is set, from a
// decisions file. On failure it returns false with the first reported error, or a general text if
// the loader gave none. o may by then already hold the bridge, so the caller must drop it.
bool loadOptions(const Shipped& s, LevelVerifyOptions& o, std::string& error) {
  const std::string content = std::string(GAME_SOURCE_DIR) + "/content/bridges/";
  std::vector<std::string> errors;
  auto bridge = Vt::GameSDK::Levels::BridgeFile::load(content + s.level + ".bridge", errors);
  if (!bridge) {
    error = errors.empty() ? "bridge refused" : errors.front();
    return false;
  }
  o.levelName = s.level;
  o.bridge = std::move(*bridge);
  if (s.decisions) {
    auto d = Vt::GameSDK::Levels::DecisionsFile::load(content + s.decisions + ".decisions", errors);
    if (!d) {
      error = errors.empty() ? "decisions refused" : errors.front();
      return false;
    }
    o.decisions = std::move(*d);
  }
  return true;
}

Run check(const Shipped& s, bool trace) {
  Run run;
  LevelVerifyOptions options;
  if (!loadOptions(s, options, run.error)) return run;
  engine::StaticReset::resetAll();
  // Levels run one after another in one process. Hooks are cleared before the two installs below,
  // so they do not pile up from run to run, and both are installed before the app is created.
  engine::InitHooks::clear();
  engine::Log::setEchoFilter(engine::LogType::Error);
  const fs::path data = fs::temp_directory_path() / "bench-level-allocations";
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  Vt::Essentials::installCoreServiceHooks();
  Vt::GameSDK::PlayerInput::PointerTypeManager::installStartupHooks();
  {
    // The inner scope destroys the verifier and the app before the statics are reset and the data
    // directory is deleted below.
    engine::HeadlessApp app(engine::HeadlessConfig{.dataRoot = data.string()});
    app::registerGameTypes(app.types());
    app::registerGameTemplates(app.engine().templates());
    app::registerGameScenes(app.scenes());
    Vt::GameSDK::installLevelSceneSource();
    Vt::Serializer::VtSceneDeserializerDataProvider_StreamingAssets::extraSearchFolders() = {
        std::string(GAME_BINARY_DIR) + "/SerializedScenes"};
    app.start();
    LevelVerifier verifier(std::move(options));
    bool going = true;
    // Loading and building run here uncounted, until the stepper has made its first step. The
    // verifier is updated after each frame and may end the check already here, in which case the
    // measured loop is skipped.
    while (going && !app.quitting() && PhysicsStepper::step() == 0) {
      app.step(1);
      going = verifier.update();
    }
    const int firstStep = PhysicsStepper::step();
    int steadyStep = -1;
    const long long before = totalAllocations();
    long long steadyBefore = 0;
    while (going && !app.quitting()) {
      // Tested at the top of a frame, so the steady part begins on a frame boundary. If firstStep
      // is 1, it begins once the stepper shows 51 or more, and the frame about to run is the first
      // one counted as steady.
      if (steadyStep < 0 && PhysicsStepper::step() - firstStep >= kWarmSteps) {
        steadyStep = PhysicsStepper::step();
        steadyBefore = totalAllocations();
        if (trace) AllocationTrace::start();
      }
      const long long frameBefore = totalAllocations();
      if (trace) AllocationTrace::setStamp(PhysicsStepper::step());
      app.step(1);
      going = verifier.update();
      if (steadyStep < 0) continue;
      const long long made = totalAllocations() - frameBefore;
      run.worstSteadyFrame = std::max(run.worstSteadyFrame, made);
      if (trace && made > 0) {
        // Tracing pauses while the note is built, as the string's own allocations would otherwise
        // show up in the report. made was read before this, so the frame's own figure is not
        // affected.
        AllocationTrace::stop();
        run.allocatingSteps += ' ' + std::to_string(PhysicsStepper::step()) + ':' + std::to_string(made);
        AllocationTrace::resume();
      }
    }
    if (trace) AllocationTrace::stop();
    // Read before the result is formatted, so strings made for the error line are not counted.
    const long long end = totalAllocations();
    run.allocations = end - before;
    run.steps = PhysicsStepper::step() - firstStep;
    if (steadyStep >= 0) {
      run.steadyAllocations = end - steadyBefore;
      run.steadySteps = PhysicsStepper::step() - steadyStep;
    }
    run.finished = verifier.result().finished;
    if (!run.finished) run.error = verifier.result().line(s.level);
  }
  engine::StaticReset::resetAll();
  engine::InitHooks::clear();
  fs::remove_all(data, ec);
  return run;
}

void BM_LevelAllocations(benchmark::State& state) {
  const Shipped& s = kLevels[state.range(0)];
  state.SetLabel(s.level);
  const bool trace = AllocationTrace::requested();
  Run r;
  for (auto _ : state) r = check(s, trace);
  // A check that did not finish also lands here, because its result line was stored as the error.
  // The counters are thus reported for finished runs only.
  if (!r.error.empty() || r.steps <= 0) {
    state.SkipWithError((r.error.empty() ? std::string("the check ran no step") : r.error).c_str());
    return;
  }
  if (trace) {
    std::fputs(AllocationTrace::report(s.level, 40, 8).c_str(), stderr);
    std::fprintf(stderr, "allocating steps (step:allocations):%s\n", r.allocatingSteps.c_str());
  }
  state.counters["steps"] = static_cast<double>(r.steps);
  state.counters["allocs_per_step"] = static_cast<double>(r.allocations) / static_cast<double>(r.steps);
  // A run that was over within the warm-up has no steady steps, and reports 0 here instead of
  // dividing by zero.
  state.counters["steady_allocs_per_step"] =
      r.steadySteps > 0 ? static_cast<double>(r.steadyAllocations) / static_cast<double>(r.steadySteps) : 0.0;
  state.counters["steady_allocs"] = static_cast<double>(r.steadyAllocations);
  state.counters["worst_steady_frame"] = static_cast<double>(r.worstSteadyFrame);
}
BENCHMARK(BM_LevelAllocations)
    ->DenseRange(0, static_cast<int>(std::size(kLevels)) - 1)
    ->ArgName("level")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
