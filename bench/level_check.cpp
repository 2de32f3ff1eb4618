// The headless level check of every shipped level with its shipped bridge, as
// `game --headless --verify-level` runs it: loading is left out, the run from the first
// simulation step to the verdict is measured. Reports per level the steps per wall second,
// the simulated seconds per wall second ("x real time", one core) and the heap allocations
// per simulation step. The check runs inline on one thread, so its thread's CPU time is given
// too ("x_real_time_cpu"): on a shared machine it is steadier than the wall clock. Under
// `valgrind --tool=callgrind --collect-atstart=no` only the measured runs are collected, so the
// instruction count of the checks themselves can be compared between builds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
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

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LEVEL_CHECK_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define LEVEL_CHECK_TOGGLE_COLLECT() ((void)0)
#endif

namespace {

namespace fs = std::filesystem;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::Levels::LevelVerifier;
using Vt::GameSDK::Levels::LevelVerifyOptions;

// The simulation's fixed step; the headless frame is the game's default.
constexpr double kStep = 0.02;

using bench::Shipped;
using bench::kLevels;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;
  long long steps = 0;
  long long frames = 0;
  long long allocations = 0;
  bool finished = false;
  std::string line;
};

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

Run check(const Shipped& s, std::string& error) {
  Run run;
  LevelVerifyOptions options;
  if (!loadOptions(s, options, error)) return run;
  engine::StaticReset::resetAll();
  engine::InitHooks::clear();
  engine::Log::setEchoFilter(engine::LogType::Error);
  const fs::path data = fs::temp_directory_path() / "bench-level-check";
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  Vt::Essentials::installCoreServiceHooks();
  Vt::GameSDK::PlayerInput::PointerTypeManager::installStartupHooks();
  {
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
    // Loading, building and the first step are not measured.
    while (going && !app.quitting() && PhysicsStepper::step() == 0) {
      app.step(1);
      going = verifier.update();
    }
    const int startStep = PhysicsStepper::step();
    const long long allocationsBefore = engine::testing::totalAllocations();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadSeconds();
    LEVEL_CHECK_TOGGLE_COLLECT();
    while (going && !app.quitting()) {
      app.step(1);
      ++run.frames;
      going = verifier.update();
    }
    LEVEL_CHECK_TOGGLE_COLLECT();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = threadSeconds() - cpuStart;
    run.allocations = engine::testing::totalAllocations() - allocationsBefore;
    run.steps = PhysicsStepper::step() - startStep;
    run.finished = verifier.result().finished;
    run.line = verifier.result().line(s.level);
  }
  engine::StaticReset::resetAll();
  engine::InitHooks::clear();
  fs::remove_all(data, ec);
  return run;
}

void BM_LevelCheck(benchmark::State& state) {
  const Shipped& s = kLevels[state.range(0)];
  state.SetLabel(s.level);
  Run total;
  for (auto _ : state) {
    std::string error;
    Run r = check(s, error);
    if (!error.empty() || r.steps <= 0) {
      state.SkipWithError((error.empty() ? "the check ran no step: " + r.line : error).c_str());
      return;
    }
    state.SetIterationTime(r.seconds);
    total.seconds += r.seconds;
    total.cpuSeconds += r.cpuSeconds;
    total.steps += r.steps;
    total.frames += r.frames;
    total.allocations += r.allocations;
    total.finished = r.finished;
  }
  const double steps = static_cast<double>(total.steps);
  state.counters["steps"] = steps / static_cast<double>(state.iterations());
  state.counters["steps_per_s"] = steps / total.seconds;
  state.counters["x_real_time"] = steps * kStep / total.seconds;
  state.counters["x_real_time_cpu"] = steps * kStep / total.cpuSeconds;
  state.counters["us_per_frame"] = 1e6 * total.seconds / static_cast<double>(total.frames);
  state.counters["allocs_per_step"] = static_cast<double>(total.allocations) / steps;
  state.counters["finished"] = total.finished ? 1 : 0;
}
BENCHMARK(BM_LevelCheck)
    ->DenseRange(0, static_cast<int>(std::size(kLevels)) - 1)
    ->ArgName("level")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
