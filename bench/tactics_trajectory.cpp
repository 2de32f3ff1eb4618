// Time and heap allocations of one aim preview update: the aim data changes, the calculator
// steps the path (curved, up to 512 points, or straight) and the feeder fills the line.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/render/renderer.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "simulation/simulation_types.h"
#include "tactics/tactics_types.h"
#include "tactics/trajectory/trajectory_calculator.h"
#include "tactics/trajectory/trajectory_data_root_binding.h"
#include "tactics/trajectory/trajectory_line_renderer_feeder.h"

using engine::testing::totalAllocations;

namespace {

using namespace Morn::Trajectory;

// range(0): 1 = curved (gravity), 0 = straight.
void BM_TrajectoryPreviewUpdate(benchmark::State& state) {
  engine::HeadlessApp app;
  Vt::Essentials::registerFrameworkTypes(app.types());
  registerSimulationTypes(app.types());
  registerTacticsTypes(app.types());
  app.scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
  app.start();
  auto& root = engine::SceneObject::create("Services");
  root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  auto& bindingObject = engine::SceneObject::create("Data", &root.transform());
  // Kept inactive so that bindNewDataOnAwake is set before the component awakes and acts on it.
  bindingObject.setActive(false);
  auto& binding = bindingObject.addComponent<TrajectoryDataRootBinding>();
  binding.bindNewDataOnAwake = true;
  bindingObject.setActive(true);
  auto& calculator = engine::SceneObject::create("Calculator", &root.transform()).addComponent<TrajectoryCalculator>();
  calculator.maxTrajectoryLength = 1e6f;  // every step of the 512 is taken
  auto& line = engine::SceneObject::create("Line", &root.transform());
  // The renderer and the feeder are both in place before the line goes active.
  line.setActive(false);
  auto& renderer = line.addComponent<engine::LineRenderer>();
  line.addComponent<TrajectoryLineRendererFeeder>();
  line.setActive(true);
  app.step(2);
  // Fetched after the two steps, when the binding has had its chance to create the data. Without
  // data there is nothing to update, so the run is reported as an error and ends here.
  TrajectoryData* data = binding.data();
  if (data == nullptr) {
    state.SkipWithError("no data bound");
    return;
  }
  // Set without a change notice of its own; the first call of update() announces it together with
  // the force.
  data->Gravity = state.range(0) != 0 ? engine::Vec2{0, -9.81f} : engine::Vec2::zero();
  float angle = 0.0f;
  // Turns a force of constant length 8 by 0.01 radians, so each update has a new path to compute
  // and a full turn takes about 628 updates. setChanged() comes after the write, and running the
  // queue carries the change through at once, without stepping the app.
  auto update = [&] {
    angle += 0.01f;
    data->Force = {8.0f * std::cos(angle), 8.0f * std::sin(angle)};
    data->setChanged();
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  };
  // Ten updates outside the measurement let the buffers reach their size first.
  for (int i = 0; i < 10; ++i) update();
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    const long long before = totalAllocations();
    update();
    allocations += totalAllocations() - before;
    ++rounds;
    benchmark::DoNotOptimize(renderer.positions.data());
  }
  state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(rounds);
  // The number of points after the last update, which shows how long the measured path was.
  state.counters["points"] = static_cast<double>(renderer.positions.size());
}
BENCHMARK(BM_TrajectoryPreviewUpdate)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
