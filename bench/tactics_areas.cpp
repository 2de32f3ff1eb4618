// Time and heap allocations of one step of the tactical areas in steady state: entities that
// stay in a wait area and a waypoint (touch, final-exit scan, after-physics work), while a
// share of them hops out and back within the tolerance.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/testing/support/allocation_counter.h"
#include "entities/entities_types.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/registry/physics_entities_registry.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "simulation/simulation_types.h"
#include "tactics/areas/wait_area.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"
#include "tactics/events/events_manager.h"
#include "tactics/tactics_types.h"

using engine::testing::totalAllocations;

namespace {

using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;

// range(0) survivors, each a registered character; every fourth one leaves and comes back.
void BM_AreasStep(benchmark::State& state) {
  engine::HeadlessApp app;
  Vt::Essentials::registerFrameworkTypes(app.types());
  registerSimulationTypes(app.types());
  Morn::Entities::registerEntitiesTypes(app.types());
  registerTacticsTypes(app.types());
  app.scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
  app.start();
  auto& root = engine::SceneObject::create("Services");
  root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  // Everything made through this helper, survivors included, becomes a child of the object that
  // carries the services provider.
  auto add = [&](const char* name) -> engine::SceneObject& { return engine::SceneObject::create(name, &root.transform()); };
  add("Registry").addComponent<Morn::Entities::PhysicsEntitiesRegistry>();
  add("Events").addComponent<Morn::EventsManager>();
  auto& characters = add("Characters").addComponent<Morn::Tactics::CharacterRegistry>();
  auto& waitArea = add("WaitArea").addComponent<Morn::Tactics::WaitArea>();
  auto& waypoint = add("Waypoint").addComponent<Morn::Tactics::Waypoint>();
  app.step(2);
  std::vector<Morn::Tactics::Character> roles;
  // registerCharacter() is given the address of an element below. Without the reserve, a growing
  // vector would move its elements and leave the addresses handed out earlier dangling.
  roles.reserve(static_cast<std::size_t>(state.range(0)));
  std::vector<PhysicsEntity_Protagonist*> survivors;
  for (int64_t i = 0; i < state.range(0); ++i) {
    roles.emplace_back("s" + std::to_string(i), "Name");
    survivors.push_back(&add("Survivor").addComponent<PhysicsEntity_Protagonist>());
    characters.registerCharacter(&roles.back(), survivors.back());
  }
  app.step(2);
  int32_t step = 0;
  // One step of the areas, driven by direct calls without stepping the app. The order matters: the
  // counter advances first, so every call of a pass sees the same step number, and the two
  // handlers run once all survivors have reported.
  auto pass = [&] {
    ++step;
    waitArea.dropFinalExits(step);
    waypoint.dropFinalExits(step);
    for (std::size_t i = 0; i < survivors.size(); ++i) {
      // Survivors 0, 4, 8 and so on leave on steps 3, 6, 9 and touch again on the step after. With
      // 10 survivors that is 3 of them, with 50 it is 13.
      const bool away = i % 4 == 0 && step % 3 == 0;
      if (away) {
        waitArea.entityLeft(*survivors[i], step);
        waypoint.entityLeft(*survivors[i], step);
      } else {
        waitArea.entityTouching(*survivors[i], step);
        waypoint.entityTouching(*survivors[i], step);
      }
    }
    waypoint.handleWaypointCharacters();
    waitArea.handleWaitArea();
  };
  // Steps 1 to 10 contain three rounds of leaving and two full returns, so first-time allocations
  // on those paths fall before the counting starts.
  for (int i = 0; i < 10; ++i) pass();
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    // The counter is read right around the pass, which leaves allocations made elsewhere between
    // iterations out of the sum.
    const long long before = totalAllocations();
    pass();
    allocations += totalAllocations() - before;
    ++rounds;
  }
  // An average over all timed passes, so the steps on which survivors leave, one in three, are
  // blended with the others.
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(rounds);
  state.counters["entities"] = static_cast<double>(survivors.size());
}
BENCHMARK(BM_AreasStep)->Arg(10)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
