// Time and heap allocations of the decision handler's work in steady state: survivors arrive
// at a waypoint, their next slots are checked and performed (moves and an interaction that
// runs and ends), the way a run goes on without stopping.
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
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/actions/waypoint_action_operate.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/events/events_manager.h"
#include "tactics/tactics_types.h"

using engine::testing::totalAllocations;

namespace {

using Morn::Directions::Direction;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;
using namespace Morn::Tactics;

// range(0) survivors at one waypoint; every other one operates a lever, the others turn.
void BM_DecisionsStep(benchmark::State& state) {
  engine::HeadlessApp app;
  // The four type registrations come before start(), so the components that the benchmark adds
  // later belong to types the app already knows.
  Vt::Essentials::registerFrameworkTypes(app.types());
  registerSimulationTypes(app.types());
  Morn::Entities::registerEntitiesTypes(app.types());
  registerTacticsTypes(app.types());
  app.scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
  app.start();
  auto& root = engine::SceneObject::create("Services");
  root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  // With no parent given, the helper puts the object under the services root, so the registry, the
  // events manager, both tactics services and the waypoint share one hierarchy. Only the three
  // actions pass a parent of their own, the waypoint.
  auto add = [&](const char* name, engine::Transform* parent = nullptr) -> engine::SceneObject& {
    return engine::SceneObject::create(name, parent != nullptr ? parent : &root.transform());
  };
  add("Registry").addComponent<Morn::Entities::PhysicsEntitiesRegistry>();
  add("Events").addComponent<Morn::EventsManager>();
  auto& characters = add("Characters").addComponent<CharacterRegistry>();
  auto& handler = add("Decisions").addComponent<DecisionHandler>();
  engine::SceneObject& w = add("Waypoint");
  // The waypoint stays inactive until its three actions are attached and configured, so it goes
  // active with a complete set.
  w.setActive(false);
  auto& waypoint = w.addComponent<Waypoint>();
  auto& left = add("Left", &w.transform()).addComponent<WaypointActionDirection>();
  left.direction = Direction::Left;
  auto& right = add("Right", &w.transform()).addComponent<WaypointActionDirection>();
  right.direction = Direction::Right;
  auto& lever = add("Lever", &w.transform()).addComponent<WaypointActionInteractable_Operate>();
  // About a million slots against at most 32 operating survivors (half of 64), so the slot count
  // does not limit the lever.
  lever.interactionSlots = 1 << 20;
  // The duration of 20 is below the 25 passes between two arrivals of one survivor, which leaves
  // time for an operation to end before the same survivor comes back. The event step lies halfway
  // through.
  lever.interactionDurationSteps = 20;
  lever.interactionEventStep = 10;
  w.setActive(true);
  app.step(2);

  std::vector<Character> roles;
  // registerCharacter is given the address of an element of this vector. Without the reserve, a
  // later emplace_back could move the elements and leave the earlier addresses dangling.
  roles.reserve(static_cast<std::size_t>(state.range(0)));
  std::vector<PhysicsEntity_Protagonist*> survivors;
  for (int64_t i = 0; i < state.range(0); ++i) {
    roles.emplace_back("s" + std::to_string(i), "Name", std::vector<WaypointActionType>{WaypointActionType::Operate});
    survivors.push_back(&add("Survivor").addComponent<PhysicsEntity_Protagonist>());
    characters.registerCharacter(&roles.back(), survivors.back());
    // Survivors with an even index get the lever in each of their slots. The others get left for
    // even slot indices and right for odd ones, so successive slots turn them back and forth.
    for (WaypointDecisionSlot* slot : handler.getCharacterWaypointSlots(roles.back(), waypoint)) {
      AWaypointAction* a = i % 2 == 0 ? static_cast<AWaypointAction*>(&lever) : (slot->slotIdx() % 2 == 0 ? &left : &right);
      handler.setWaypointDecision(*slot, a, false);
    }
  }
  app.step(2);
  int32_t pass = 0;
  auto step = [&] {
    ++pass;
    // Each survivor arrives every 25 steps; after five arrivals its regular slots start over,
    // as after a restart.
    handler.handleOutstandingDecisions();
    lever.stepInteractors();
    // The index shifts the arrivals: survivor 0 comes at pass 25, survivor 1 at pass 24, survivor
    // 24 at pass 1. With 64 survivors two or three arrive per pass; with 8, most passes have no
    // arrival.
    for (std::size_t i = 0; i < survivors.size(); ++i)
      if ((pass + static_cast<int32_t>(i)) % 25 == 0) handler.addOutstandingDecision(roles[i], *survivors[i], waypoint);
    // Runs after the arrivals are added, so they are checked in the same pass;
    // handleOutstandingDecisions can get to them in the next pass at the earliest.
    handler.checkOutstandingDecisions();
    if (pass % 125 == 0)
      for (WaypointDecisionSlot* slot : handler.allWaypointDecisionSlots()) slot->setHandled(false);
  };
  // 300 unmeasured passes give each survivor 12 arrivals and include two slot resets, at 125 and
  // 250. The pass counter runs on into the measured loop, so the rhythm is not broken.
  for (int i = 0; i < 300; ++i) step();
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    const long long before = totalAllocations();
    step();
    allocations += totalAllocations() - before;
    ++rounds;
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(rounds);
  state.counters["survivors"] = static_cast<double>(survivors.size());
  // Shows that the levers were really operated.
  state.counters["lever_uses"] = static_cast<double>(lever.usedCounter);
}
BENCHMARK(BM_DecisionsStep)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
