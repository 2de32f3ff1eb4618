// Time and heap allocations of the humanoid state machines in steady state: the table lookup
// alone, and one step's pass of the four state-machine services and the registry's property
// update over zombies and survivors that are hit every step.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/testing/support/allocation_counter.h"
#include "entities/entities_types.h"
#include "entities/humanoid/consistent_state_transitions.h"
#include "entities/humanoid/entity_state_machines.h"
#include "entities/registry/physics_entities_registry.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "simulation/simulation_types.h"

using engine::testing::totalAllocations;

namespace {

using namespace Morn::Entities::Humanoid;

// A zombie with a constant steering target, so its state changes come from the hits fired below
// and not from a chase.
class BenchZombie : public PhysicsEntity_AI_Zombie {
  ENGINE_TYPE(BenchZombie, "Bench.BenchZombie", PhysicsEntity_AI_Zombie)

 public:
  float steeringTargetX() const override { return 0.0f; }
};

void BM_TransitionLookup(benchmark::State& state) {
  const auto rows = ConsistentStateTransitions::consistentStateTransitions();
  std::size_t i = 0;
  for (auto _ : state) {
    ConsistentStateTransition found;
    // Walks the table round and round, so the time is an average over all rows and not the cost of
    // one lucky position. Each key is taken from the table itself, so a lookup for an absent key
    // is not measured.
    const auto& row = rows[i++ % rows.size()];
    benchmark::DoNotOptimize(ConsistentStateTransitions::tryGet(row.source, row.transitionEvent, found));
    // The result is written through a reference; marking it as used keeps the compiler from
    // dropping that write.
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_TransitionLookup);

// range(0) zombies and as many survivors, each hit once per step.
void BM_StateMachinePass(benchmark::State& state) {
  engine::HeadlessApp app;
  Vt::Essentials::registerFrameworkTypes(app.types());
  registerSimulationTypes(app.types());
  Morn::Entities::registerEntitiesTypes(app.types());
  app.types().add<BenchZombie>();
  app.scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
  app.start();
  auto& root = engine::SceneObject::create("Services");
  root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  auto add = [&](const char* name) -> engine::SceneObject& { return engine::SceneObject::create(name, &root.transform()); };
  auto& registry = add("Registry").addComponent<Morn::Entities::PhysicsEntitiesRegistry>();
  auto& aiPending = add("AIPending").addComponent<EntityStateMachine_AI_PendingTransitions>();
  auto& humanPending = add("HumanPending").addComponent<EntityStateMachine_Human_PendingTransitions>();
  auto& ai = add("AI").addComponent<EntityStateMachine_AI>();
  auto& human = add("Human").addComponent<EntityStateMachine_Human>();
  // The services get two frames to start before the humanoids that depend on them are created.
  app.step(2);
  std::vector<PhysicsEntity_Humanoid*> humanoids;
  for (int64_t i = 0; i < state.range(0); ++i) {
    // The humanoids go under the same root as the services, so its provider is among their
    // ancestors.
    humanoids.push_back(&add("Zombie").addComponent<BenchZombie>());
    humanoids.push_back(&add("Survivor").addComponent<PhysicsEntity_Protagonist>());
  }
  app.step(2);
  // One step's work. Each hit is reported through the collision callback entry, then the
  // pending-transition services run, then the state machines, and the registry updates properties
  // last, once the states are settled. Changing this order would measure something other than a
  // full step.
  auto pass = [&] {
    for (PhysicsEntity_Humanoid* h : humanoids) h->fireFromCollisionCallback(TransitionEvent::Hit);
    aiPending.run();
    humanPending.run();
    ai.run();
    human.run();
    registry.updateEntities();
  };
  // Ten passes bring queues and buffers to their steady size before the counting.
  for (int i = 0; i < 10; ++i) pass();
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    const long long before = totalAllocations();
    pass();
    allocations += totalAllocations() - before;
    ++rounds;
  }
  // This is the mean for the whole crowd, not for one humanoid: Arg(50) means 100 humanoids per
  // pass.
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(rounds);
  state.counters["humanoids"] = static_cast<double>(humanoids.size());
}
BENCHMARK(BM_StateMachinePass)->Arg(10)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
