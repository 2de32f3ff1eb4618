/*
 * Spawns copies of a template at simulation steps fixed by configuration, so a given step yields
 * the same number of objects on every run. While enabled, the component is registered with
 * PhysicsStepper, and its two stored callbacks lead to spawnBeforePhysics and cleanup.
 * spawnBeforePhysics asks spawnCount how many objects each configuration owes at the current step
 * and calls spawnOne for each. The spawns are recorded in spawnedObjects, the list that cleanup
 * destroys and empties.
 */
#include "simulation/spawning/consistent_physics_entity_spawner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/exceptions.h"
#include "framework/objects/scene_object_helper.h"
#include "simulation/spawning/flippable.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "simulation/stepper/physics_stepper.h"
#include "utils/veltane_profiling.h"

namespace Vt::GameSDK::ConsistentPhysics {

using Serializer::HostSerializer;

// The integers are written in the order deserialize reads them, so a change to one method needs
// the same change in the other.
void ConsistentPhysicsEntitySpawner::ObjectSpawnConfiguration::serialize(HostSerializer& s) const {
  HostSerializer::serialize(s, step);
  HostSerializer::serialize(s, count);
  HostSerializer::serialize(s, distribution);
}

void ConsistentPhysicsEntitySpawner::ObjectSpawnConfiguration::deserialize(HostSerializer& s) {
  step = HostSerializer::deserializeInt(s);
  count = HostSerializer::deserializeInt(s);
  distribution = HostSerializer::deserializeInt(s);
}

ConsistentPhysicsEntitySpawner::ConsistentPhysicsEntitySpawner()
    : cleanup_([this] { cleanup(); }), spawn_([this] { spawnBeforePhysics(); }) {}

// The callbacks are built anew because they capture this; copied ones would act on the source
// object. spawnedObjects is left out, so the copy does not destroy what the source spawned.
ConsistentPhysicsEntitySpawner::ConsistentPhysicsEntitySpawner(const ConsistentPhysicsEntitySpawner& o)
    : Essentials::InitializationBehaviour<>(o),
      IConsistentPhysicsService(o),
      prefab(o.prefab),
      flipped(o.flipped),
      staticObjectSpawnSettings(o.staticObjectSpawnSettings),
      cleanup_([this] { cleanup(); }),
      spawn_([this] { spawnBeforePhysics(); }) {}

void ConsistentPhysicsEntitySpawner::onEnableEx() {
  Essentials::InitializationBehaviour<>::onEnableEx();
  PhysicsStepper::registerConsistentService(this);
}

void ConsistentPhysicsEntitySpawner::onDisableEx() {
  Essentials::InitializationBehaviour<>::onDisableEx();
  PhysicsStepper::unRegisterConsistentService(this);
}

// Works from the step alone, without a running counter. The caller ensures that d is at least 1.
int32_t ConsistentPhysicsEntitySpawner::spawnCount(int32_t currentStep, const ObjectSpawnConfiguration& config,
                                                   int32_t d) {
  if (config.count <= 0) return 0;
  const float r = static_cast<float>(config.count) / static_cast<float>(d);
  // For example, 7 objects over 3 steps give 2 per step, 6 in all.
  if (r >= 1.0f) return static_cast<int32_t>(r);  // the remainder is dropped, as authored levels expect
  const float epsilon = std::numeric_limits<float>::denorm_min();
  const int32_t k = currentStep - config.step;
  // Spawns when r * k reaches a new whole number. For 2 objects over 5 steps r is 0.4: k = 0 rises
  // from -1 to 0 and k = 3 from 0 to 1, so these two steps spawn and the others do not.
  const auto now = static_cast<int32_t>(std::floor(epsilon + r * static_cast<float>(k)));
  const auto before = static_cast<int32_t>(std::floor(epsilon + r * static_cast<float>(k - 1)));
  return now > before ? 1 : 0;
}

void ConsistentPhysicsEntitySpawner::spawnBeforePhysics() {
  auto scope = Essentials::VeltaneProfiling::profile("PhysicsObjectSpawner");
  const int32_t currentStep = PhysicsStepper::step();
  for (const ObjectSpawnConfiguration& c : staticObjectSpawnSettings) {
    // A distribution of 0 or less counts as 1, so the whole count appears in the single step
    // c.step.
    const int32_t d = std::max(c.distribution, 1);
    if (currentStep < c.step || currentStep >= c.step + d) continue;
    const int32_t n = spawnCount(currentStep, c, d);
    for (int32_t i = 0; i < n; ++i) spawnOne();
  }
}

void ConsistentPhysicsEntitySpawner::spawnOne() {
  if (!prefab) throw engine::NullReferenceError("[ConsistentPhysicsEntitySpawner] No template to spawn.");
  InstantiateSettings settings;
  settings.localPosition = transform().position();
  settings.activation = ActivationType::AlwaysActivate;
  engine::SceneObject& spawn = GlobalEntityInstantiator::instantiateObject(*prefab, "SpawnedObjects", settings);
  // Recorded before the facing check, so cleanup also destroys a spawn whose check throws.
  spawnedObjects.emplace_back(&spawn);
  // A template without the facing is a configuration error: the spawn stays, the facing fails.
  IFlippable* flippable = spawn.getComponent<IFlippable>();
  if (!flippable) throw engine::NullReferenceError("[ConsistentPhysicsEntitySpawner] The spawn has no IFlippable component.");
  flippable->setFlipped(flipped);
}

void ConsistentPhysicsEntitySpawner::cleanup() {
  for (auto& o : spawnedObjects)
    if (o) Essentials::SceneObjectHelper::destroyImmediate(*o);
  // Emptying the list keeps a second cleanup from touching destroyed objects.
  spawnedObjects.clear();
}

}  // namespace Vt::GameSDK::ConsistentPhysics
