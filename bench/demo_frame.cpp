// The demo start scene and the construction view demo: CPU time and heap allocations of one
// steady headless frame, and the time from an empty process to a started headless engine with
// the start scene loaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/demo_scene.h"
#include "app/world_demo_scene.h"
#include "core/core_types.h"
#include "engine/base/static_reset.h"
#include "engine/drivers/headless_app.h"
#include "engine/platform/screen.h"
#include "engine/ui/event_system.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/framework_types.h"
#include "input/cursor_camera_types.h"
#include "input/input_types.h"
#include "persistence/persistence_types.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"

using engine::testing::totalAllocations;

namespace {

// What the game's headless start does before its first frame.
std::unique_ptr<engine::HeadlessApp> startGame() {
  engine::StaticReset::resetAll();
  auto dir = std::filesystem::temp_directory_path() / "bench-demo-frame";
  std::filesystem::create_directories(dir);
  auto app = std::make_unique<engine::HeadlessApp>(engine::HeadlessConfig{.dataRoot = dir.string()});
  Vt::Essentials::registerFrameworkTypes(app->types());
  Vt::Essentials::registerCoreTypes(app->types());
  Vt::GameSDK::registerPersistenceTypes(app->types());
  registerSimulationTypes(app->types());
  Vt::GameSDK::PlayerInput::registerInputTypes(app->types());
  Vt::GameSDK::registerCursorAndCameraTypes(app->types());
  demo::registerDemoScene(app->scenes(), 0);
  demo::registerWorldDemoScene(app->scenes());
  Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app->scenes());
  app->start();
  return app;
}

// The first start in the process pays for everything built once per process (fonts, type
// tables); it is registered first so nothing before it warms them.
void BM_HeadlessStartUp_FirstInProcess(benchmark::State& state) {
  for (auto _ : state) {
    auto app = startGame();
    app->step(1);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeadlessStartUp_FirstInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DemoFrame(benchmark::State& state) {
  auto app = startGame();
  app->step(120);  // past the scene's start-up work
  const long long before = totalAllocations();
  for (auto _ : state) app->step(1);
  state.counters["allocs_per_frame"] =
      static_cast<double>(totalAllocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMicrosecond);

// The same with the mouse resting on the start scene's buttons: every frame raycasts the UI.
void BM_DemoFrame_PointerOverUi(benchmark::State& state) {
  auto app = startGame();
  app->step(120);
  auto& pointer = engine::ui::PointerInput::current();
  pointer.mousePresent = true;
  // On the button that opens the construction view demo.
  pointer.mouseMove({static_cast<float>(engine::Screen::width()) / 2.0f,
                     static_cast<float>(engine::Screen::height()) / 2.0f + demo::kWorldDemoButtonOffset.y});
  app->step(5);
  std::vector<engine::ui::RaycastResult> hits;
  const long long before = totalAllocations();
  for (auto _ : state) app->step(1);
  state.counters["allocs_per_frame"] =
      static_cast<double>(totalAllocations() - before) / static_cast<double>(state.iterations());
  engine::ui::PointerData at;
  at.position = pointer.mousePosition;
  engine::ui::EventSystem::current()->raycastAll(at, hits);
  state.counters["ui_hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_DemoFrame_PointerOverUi)->Unit(benchmark::kMicrosecond);

// The construction view (camera, grid, cursor marker) over a few static shapes.
void BM_WorldDemoFrame(benchmark::State& state) {
  auto app = startGame();
  app->sceneManager().loadScene(demo::kWorldDemoSceneName);
  app->step(120);
  const long long before = totalAllocations();
  for (auto _ : state) app->step(1);
  state.counters["allocs_per_frame"] =
      static_cast<double>(totalAllocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorldDemoFrame)->Unit(benchmark::kMicrosecond);

void BM_HeadlessStartUp_Again(benchmark::State& state) {
  for (auto _ : state) {
    auto app = startGame();
    app->step(1);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeadlessStartUp_Again)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
