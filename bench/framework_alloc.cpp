// Heap allocations of the component framework's hot paths: one deferred refresh after a
// change (steady state: none) and one component start-up (compared with a plain engine
// component's activation, so the framework's own share shows).
#include <benchmark/benchmark.h>

#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/framework_types.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/lookup/typed_initialization_behaviour.h"
#include "framework/queue/dependency_synchronizer.h"

using engine::testing::totalAllocations;

namespace {

using Vt::Essentials::InitializationBehaviour;

// A service with no dependencies and no work of its own, so what is measured is the framework's
// cost of passing on its change.
class Service : public InitializationBehaviour<> {
  ENGINE_TYPE(Service, "Bench.Service", InitializationBehaviour<>)
};

// Depends on the service and rebuilds a little state on each refresh.
class Dependant : public InitializationBehaviour<Service> {
  ENGINE_TYPE(Dependant, "Bench.Dependant", InitializationBehaviour<Service>)
 public:
  long long refreshes = 0;

 protected:
  void onServiceChanged() override {
    // The refresh count rises only when the service is reported as changed, which gives the
    // callback a small piece of real work.
    if (hasChanged(source.get())) ++refreshes;
  }
};

// The baseline: the same activation without the framework's dependency handling.
class PlainComponent : public engine::HostBehaviour {
  ENGINE_TYPE(PlainComponent, "Bench.Plain", engine::HostBehaviour)
};

// A started headless app with an empty scene and one service below a services provider. The raw
// pointers refer to objects living in the app's scene, so they are good only as long as the World
// is.
struct World {
  engine::HeadlessApp app;
  Service* service = nullptr;
  engine::Transform* services = nullptr;
  World() {
    Vt::Essentials::registerFrameworkTypes(app.types());
    app.types().add<Service>();
    app.types().add<Dependant>();
    app.types().add<PlainComponent>();
    app.scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
    app.start();
    auto& root = engine::SceneObject::create("Services");
    root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    services = &root.transform();
    auto& so = engine::SceneObject::create("Service", services);
    service = &so.addComponent<Service>();
  }
};

void BM_RefreshAllocations(benchmark::State& state) {
  World w;
  const int dependants = static_cast<int>(state.range(0));
  // The dependants are created outside the services root, so they are not children of the provider
  // they get the service from.
  for (int i = 0; i < dependants; ++i) engine::SceneObject::create("D").addComponent<Dependant>();
  // Warm the pools and the queue's node cache.
  for (int i = 0; i < 4; ++i) {
    w.service->setChanged();
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  long long allocations = 0;
  long long rounds = 0;
  for (auto _ : state) {
    const long long before = totalAllocations();
    w.service->setChanged();
    // The change only queues the refreshes; running the queue performs them. Both calls lie
    // between the two readings, so the count covers the whole path from change to refresh.
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
    allocations += totalAllocations() - before;
    ++rounds;
  }
  state.counters["allocs_per_change"] = static_cast<double>(allocations) / static_cast<double>(rounds);
  // Divides by the dependants too. With 64 of them, 128 allocations in each round would show as
  // 128 per change and 2 per refresh, which tells a fixed cost from one that grows with the
  // listeners.
  state.counters["allocs_per_refresh"] =
      static_cast<double>(allocations) / static_cast<double>(rounds * dependants);
}
BENCHMARK(BM_RefreshAllocations)->Arg(1)->Arg(64);

// Measures only the activation of a component of type C. The object is built inactive with the
// clock stopped, so creating it and adding the component count neither as time nor as allocations,
// and the activation is left as the measured step.
template <class C>
void startUps(benchmark::State& state, const char* counter) {
  World w;
  long long allocations = 0;
  long long rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto& o = engine::SceneObject::create("C");
    o.setActive(false);
    o.addComponent<C>();
    const long long before = totalAllocations();
    state.ResumeTiming();
    o.setActive(true);
    state.PauseTiming();
    allocations += totalAllocations() - before;
    ++rounds;
    // Destroyed at once, not at the end of the frame, so objects do not pile up from one iteration
    // to the next.
    engine::destroyImmediate(o);
    w.app.step(1);  // lets the engine settle its per-frame lists outside the measurement
    state.ResumeTiming();
  }
  state.counters[counter] = static_cast<double>(allocations) / static_cast<double>(rounds);
}

// Read this result against the plain component's below: the difference is what the framework adds
// to a start-up, including finding the service.
void BM_StartUpAllocations_TypedComponent(benchmark::State& state) {
  startUps<Dependant>(state, "allocs_per_startup");
}
void BM_StartUpAllocations_PlainEngineComponent(benchmark::State& state) {
  startUps<PlainComponent>(state, "allocs_per_activation");
}
BENCHMARK(BM_StartUpAllocations_TypedComponent);
BENCHMARK(BM_StartUpAllocations_PlainEngineComponent);

}  // namespace

BENCHMARK_MAIN();
