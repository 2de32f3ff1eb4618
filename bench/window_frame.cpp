// The game in its window driver (SDL's dummy video driver unless SDL_VIDEODRIVER says
// otherwise): heap allocations and CPU time of one steady frame of the idle main menu, of a
// level in build mode (a meadow level and the playground) and of a running level (its shipped
// bridge built and simulated as the level check does: every shipped level, from the end of the
// run's first second to its verdict), every frame ticked, laid out and drawn into the held
// screen frame. Figures only. With GAME_ALLOC_TRACE=1 the measured frames' allocations are
// printed grouped by call stack.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/shipped_levels.h"
#include "app/game_scenes.h"
#include "app/game_types.h"
#include "core/app/config_essentials.h"
#include "core/core_service_hooks.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/drivers/window_app.h"
#include "engine/loop/application.h"
#include "engine/loop/init_hooks.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/states/state_manager.h"
#include "input/pointer/pointer_type_manager.h"
#include "levels/manager/levels_manager.h"
#include "levels/verification/bridge_file.h"
#include "levels/verification/decisions_file.h"
#include "levels/verification/level_verifier.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "simulation/stepper/physics_stepper.h"

namespace {

namespace fs = std::filesystem;
using Vt::GameSDK::Levels::LevelsManager;

constexpr int kWarmFrames = 240;   // settling after the screen showed
constexpr int kMeasuredFrames = 120;

// A running level: its first second (at the fixed step of 0.02 s) is not measured, the rest
// of the run to the verdict is.
constexpr int kRunWarmSteps = 50;

using bench::Shipped;
using bench::kLevels;

struct Measured {
  long long allocations = 0;
  long long worstFrame = 0;
  double seconds = 0;
  int frames = 0;
  int steps = 0;
  bool reached = false;
};

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::Levels::LevelVerifier;

// The level check's driver over the shipped bridge of `level` (and its planned decisions), or
// null when they cannot be read.
std::unique_ptr<LevelVerifier> runner(const std::string& level, const char* decisions) {
  const std::string content = std::string(GAME_SOURCE_DIR) + "/content/bridges/";
  std::vector<std::string> errors;
  auto bridge = Vt::GameSDK::Levels::BridgeFile::load(content + level + ".bridge", errors);
  if (!bridge) return nullptr;
  Vt::GameSDK::Levels::LevelVerifyOptions o;
  o.levelName = level;
  o.bridge = std::move(*bridge);
  if (decisions) {
    auto d = Vt::GameSDK::Levels::DecisionsFile::load(content + decisions + ".decisions", errors);
    if (!d) return nullptr;
    o.decisions = std::move(*d);
  }
  return std::make_unique<LevelVerifier>(std::move(o));
}

using engine::testing::AllocationTrace;

// Runs the game in a window until `level` (empty: the main menu) is idle, or with `run` until
// its shipped bridge runs, then measures.
Measured measure(const std::string& level, bool run = false, const char* decisions = nullptr) {
  Measured m;
  engine::StaticReset::resetAll();
  engine::InitHooks::clear();
  engine::Log::setEchoFilter(engine::LogType::Error);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const fs::path data = fs::temp_directory_path() / "bench-window-frame";
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  engine::Application::resolvePaths(data.string(), "");
  Vt::Essentials::installCoreServiceHooks();
  Vt::GameSDK::PlayerInput::PointerTypeManager::installStartupHooks();
  // Frames back to back: the low frame rate would only make the benchmark slow.
  Vt::Essentials::Config_Essentials::lowFPSEval = [] { return 10000; };
  Vt::Essentials::Config_Essentials::highFPSEval = [] { return 10000; };
  {
    engine::WindowApp app;
    if (!app.open()) return m;
    app::registerGameTypes(app.engine().types());
    app::registerGameTemplates(app.engine().templates());
    app::registerGameScenes(app.engine().sceneRegistry());
    Vt::GameSDK::installLevelSceneSource();
    Vt::Serializer::VtSceneDeserializerDataProvider_StreamingAssets::extraSearchFolders() = {
        std::string(GAME_BINARY_DIR) + "/SerializedScenes"};
    enum class Step { Menu, Loading, Settle, Measure, Run, MeasureRun } step = run ? Step::Run : Step::Menu;
    int frame = 0, settled = 0, startStep = 0;
    long long before = 0;
    std::chrono::steady_clock::time_point start;
    engine::Engine& engine = app.engine();
    std::unique_ptr<LevelVerifier> verifier = run ? runner(level, decisions) : nullptr;
    const bool trace = AllocationTrace::requested();
    if (run && !verifier) return m;
    auto ingameBuildMode = [] {
      for (auto* s : engine::findObjectsOfType<Vt::Essentials::StateManager>())
        if (s->findLayer("Ingame")) return s->getState("Ingame") == "BuildMode";
      return false;
    };
    engine.addPhaseHook(engine::Phase::FrameBegin, [&] {
      ++frame;
      if (trace) AllocationTrace::setStamp(run ? PhysicsStepper::step() : frame);
      if (frame > 4000) engine.requestQuit();
      switch (step) {
        case Step::Menu: {
          LevelsManager* lm = LevelsManager::instance();
          if (!lm || engine.scenes().activeScene().name() != app::kMainMenuSceneName) return;
          if (level.empty()) {
            step = Step::Settle;
            return;
          }
          if (Vt::GameSDK::Levels::Level* l = lm->findOrAddLevelOutsideTable(level)) {
            engine::detach(lm->loadNewLevel(*l));
            step = Step::Loading;
          }
          return;
        }
        case Step::Loading:
          if (engine.scenes().activeScene().name() == app::kLevelSceneName && ingameBuildMode()) step = Step::Settle;
          return;
        case Step::Settle:
          if (++settled < kWarmFrames) return;
          step = Step::Measure;
          settled = 0;
          m.reached = true;
          if (trace) AllocationTrace::start();
          before = engine::testing::totalAllocations();
          start = std::chrono::steady_clock::now();
          return;
        case Step::Run:
          if (!verifier->update()) {
            engine.requestQuit();  // ended before it was measured
            return;
          }
          if (PhysicsStepper::step() < kRunWarmSteps) return;
          step = Step::MeasureRun;
          m.reached = true;
          startStep = PhysicsStepper::step();
          if (trace) AllocationTrace::start();
          before = engine::testing::totalAllocations();
          start = std::chrono::steady_clock::now();
          return;
        case Step::MeasureRun: {
          const long long now = engine::testing::totalAllocations();
          m.worstFrame = std::max(m.worstFrame, now - before);
          m.allocations += now - before;
          ++m.frames;
          // The verifier's own allocations are left out of the count.
          if (trace) AllocationTrace::stop();
          const bool going = verifier->update();
          if (trace) AllocationTrace::resume();
          before = engine::testing::totalAllocations();
          m.steps = PhysicsStepper::step() - startStep;
          if (going) return;
          if (trace) AllocationTrace::stop();
          m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          m.reached = verifier->result().finished;
          engine.requestQuit();
          return;
        }
        case Step::Measure: {
          const long long now = engine::testing::totalAllocations();
          m.worstFrame = std::max(m.worstFrame, now - before);
          m.allocations += now - before;
          before = now;
          if (++m.frames < kMeasuredFrames) return;
          if (trace) AllocationTrace::stop();
          m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          engine.requestQuit();
          return;
        }
      }
    });
    app.run();
  }
  Vt::Essentials::Config_Essentials::lowFPSEval = nullptr;
  Vt::Essentials::Config_Essentials::highFPSEval = nullptr;
  engine::StaticReset::resetAll();
  engine::InitHooks::clear();
  fs::remove_all(data, ec);
  return m;
}

void report(benchmark::State& state, const std::string& level, bool run = false, const char* decisions = nullptr) {
  Measured total;
  for (auto _ : state) {
    Measured m = measure(level, run, decisions);
    if (!m.reached || m.frames == 0) {
      state.SkipWithError("the screen was not reached");
      return;
    }
    state.SetIterationTime(m.seconds / m.frames);
    total.allocations += m.allocations;
    total.frames += m.frames;
    total.seconds += m.seconds;
    total.worstFrame = std::max(total.worstFrame, m.worstFrame);
    total.steps += m.steps;
  }
  if (AllocationTrace::requested())
    std::fputs(AllocationTrace::report(level.empty() ? "main menu" : level, 40, 8).c_str(), stderr);
  if (run) state.counters["steps"] = total.steps;
  if (run) state.counters["allocs_per_step"] = static_cast<double>(total.allocations) / std::max(total.steps, 1);
  state.counters["allocs_per_frame"] = static_cast<double>(total.allocations) / total.frames;
  state.counters["worst_frame_allocs"] = static_cast<double>(total.worstFrame);
  state.counters["us_per_frame"] = 1e6 * total.seconds / total.frames;
}

void BM_WindowMainMenu(benchmark::State& state) { report(state, ""); }
void BM_WindowBuildMode(benchmark::State& state) { report(state, "Meadow_03"); }
void BM_WindowPlaygroundBuildMode(benchmark::State& state) { report(state, "Playground"); }
void BM_WindowLevelRun(benchmark::State& state) {
  const Shipped& s = kLevels[state.range(0)];
  state.SetLabel(s.level);
  report(state, s.level, true, s.decisions);
}
BENCHMARK(BM_WindowMainMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowBuildMode)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowPlaygroundBuildMode)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowLevelRun)
    ->DenseRange(0, static_cast<int>(std::size(kLevels)) - 1)
    ->ArgName("level")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
