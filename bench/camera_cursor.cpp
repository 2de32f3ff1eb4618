// The construction cursor chain and the camera mover in steady state: time and heap
// allocations per cursor update (manipulators, snapping, selection, the marker's refresh),
// per camera-mover frame step with a pan and a zoom, and per whole frame of a construction
// view (with the software renderer drawing it; the frame's remaining allocations are the
// debug GUI layer's hooks, outside the construction view).
#include <benchmark/benchmark.h>


#include "core/app/frame_rate_controller.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/platform/screen.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/framework_types.h"
#include "framework/queue/dependency_synchronizer.h"
#include "input/cursor_camera_types.h"
#include "input/view/construction_view.h"

using engine::testing::totalAllocations;

namespace {

struct World {
  engine::HeadlessApp app;
  Vt::GameSDK::ConstructionView view;
  static engine::HeadlessConfig config(engine::RenderMode render) {
    engine::HeadlessConfig c;
    c.render = render;
    return c;
  }
  explicit World(engine::RenderMode render = engine::RenderMode::None) : app(config(render)) {
    Vt::Essentials::registerFrameworkTypes(app.types());
    Vt::GameSDK::registerCursorAndCameraTypes(app.types());
    app.scenes().add("Bench", 0, [this](engine::SceneBuilder& b) {
      Vt::GameSDK::ConstructionViewOptions o;
      o.withInput = false;
      view = Vt::GameSDK::buildConstructionView(b, o);
    });
    app.start();
    // The game always has one; without it every high-frame-rate request searches the scene.
    engine::SceneObject::create("FrameRate").addComponent<Vt::Essentials::FrameRateController>();
    app.step(10);
  }
};

void BM_CursorUpdate(benchmark::State& state) {
  World w;
  auto* cursor = w.view.cursor;
  // Alternate between two points a grid step apart so every update changes the snap.
  const engine::Vec2 a{640, 360}, b{700, 400};
  for (int i = 0; i < 8; ++i) {
    cursor->UpdatePosition(i % 2 ? a : b, false);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  long long allocations = 0, rounds = 0;
  bool flip = false;
  for (auto _ : state) {
    const long long before = totalAllocations();
    cursor->UpdatePosition(flip ? a : b, false);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
    allocations += totalAllocations() - before;
    ++rounds;
    flip = !flip;
  }
  state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}
BENCHMARK(BM_CursorUpdate);

void BM_CameraMoverStep(benchmark::State& state) {
  World w;
  auto* mover = w.view.mover;
  auto* movement = w.view.movement;
  long long allocations = 0, rounds = 0;
  float sign = 1;
  for (int i = 0; i < 8; ++i) movement->ZoomCamera(sign = -sign);
  for (auto _ : state) {
    const long long before = totalAllocations();
    movement->PanCamera({640, 360}, {sign * 3, 0});
    movement->ZoomCamera(sign);
    mover->UpdateCameraRegion();
    mover->ClampCameraToRegion();
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
    allocations += totalAllocations() - before;
    ++rounds;
    sign = -sign;
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}
BENCHMARK(BM_CameraMoverStep);

void BM_ViewFrame(benchmark::State& state) {
  World w(state.range(0) ? engine::RenderMode::Software : engine::RenderMode::None);
  long long allocations = 0, rounds = 0;
  bool flip = false;
  w.app.step(30);
  for (auto _ : state) {
    const long long before = totalAllocations();
    w.view.cursor->UpdatePosition(flip ? engine::Vec2{640, 360} : engine::Vec2{700, 400}, false);
    w.app.step(1);
    allocations += totalAllocations() - before;
    ++rounds;
    flip = !flip;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}
BENCHMARK(BM_ViewFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
