/*
 * Spawns copies of a humanoid template over chosen simulation steps. While enabled it is
 * registered with the stepper, and spawnBeforePhysics, wrapped in spawn_, asks getSpawnCount for
 * each configuration how many copies are due in the current step. spawn then creates that many
 * inactive copies, hands each humanoid its start configuration and activates the batch at the end.
 */
#include "entities/humanoid/spawner/humanoid_spawner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "framework/lifecycle/initializer.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "simulation/stepper/physics_stepper.h"
#include "utils/veltane_profiling.h"

namespace Morn::Entities::Humanoid {

using Vt::Serializer::HostSerializer;
using Stepper = Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// The values are passed without names, so deserialize must read them in exactly this order; a new
// member goes into both at the same place.
void HumanoidSpawner::SpawnConfiguration::serialize(HostSerializer& s) const {
  HostSerializer::serialize(s, _step);
  HostSerializer::serialize(s, _count);
  HostSerializer::serialize(s, _distribution);
  _humanoidStartConfiguration.serialize(s);
}

void HumanoidSpawner::SpawnConfiguration::deserialize(HostSerializer& s) {
  _step = HostSerializer::deserializeInt(s);
  _count = HostSerializer::deserializeInt(s);
  _distribution = HostSerializer::deserializeInt(s);
  _humanoidStartConfiguration.deserialize(s);
}

void HumanoidSpawner::reflect(engine::TypeBuilder<HumanoidSpawner>& t) { t.field("prefab", &HumanoidSpawner::prefab); }

void HumanoidSpawner::registerSceneMembers() {
  Vt::Serializer::SceneMembers::add<HumanoidSpawner>().data(
      Vt::Serializer::SceneFieldIds::HumanoidSpawner::spawnConfigurations, "spawnConfigurations",
      &HumanoidSpawner::spawnConfigurations);
}

HumanoidSpawner::HumanoidSpawner() : spawn_([this] { spawnBeforePhysics(); }) {}

// spawn_ is built anew because its lambda captures this; a copied one would spawn through the
// original object.
HumanoidSpawner::HumanoidSpawner(const HumanoidSpawner& o)
    : Vt::Essentials::InitializationBehaviour<>(o),
      Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService(o),
      prefab(o.prefab),
      spawnConfigurations(o.spawnConfigurations),
      spawn_([this] { spawnBeforePhysics(); }) {}

void HumanoidSpawner::onEnableEx() {
  Vt::Essentials::InitializationBehaviour<>::onEnableEx();
  Stepper::registerConsistentService(this);
}

void HumanoidSpawner::onDisableEx() {
  Vt::Essentials::InitializationBehaviour<>::onDisableEx();
  Stepper::unRegisterConsistentService(this);
}

int32_t HumanoidSpawner::getSpawnCount(int32_t step, const SpawnConfiguration& c) {
  // A distribution below 1 counts as one step. With step 10 and distribution 4, only steps 10 to
  // 13 can spawn.
  const int32_t d = std::max(c.distribution(), 1);
  if (c.count() <= 0 || step < c.step() || step >= c.step() + d) return 0;
  const float r = static_cast<float>(c.count()) / static_cast<float>(d);
  // Six humanoids over 3 steps give 2 in each.
  if (r >= 1.0f) return static_cast<int32_t>(r);
  // Fewer humanoids than steps: one whenever r * k passes an integer (always at k = 0).
  const float e = std::numeric_limits<float>::denorm_min();
  const float k = static_cast<float>(step - c.step());
  // For 2 humanoids over 4 steps r is 0.5: k = 0 compares 0 with -1 and spawns, k = 1 compares 0
  // with 0, k = 2 compares 1 with 0 and spawns, k = 3 compares 1 with 1.
  return std::floor(e + r * k) > std::floor(e + r * (k - 1.0f)) ? 1 : 0;
}

void HumanoidSpawner::spawnBeforePhysics() {
  auto scope = Vt::Essentials::VeltaneProfiling::profile("HumanoidSpawner", this);
  const int32_t s = Stepper::step();
  for (const SpawnConfiguration& c : spawnConfigurations) {
    const int32_t n = getSpawnCount(s, c);
    if (n != 0) spawn(n, c);
  }
}

void HumanoidSpawner::spawn(int32_t count, const SpawnConfiguration& configuration) {
  // The list holds the latest batch only; a second configuration due in the same step replaces the
  // first one's, which is active by then.
  currentInstances_.clear();
  if (!prefab) {
    engine::Log::error("HumanoidSpawner has no humanoid template", this);
    return;
  }
  {
    // The copies' components start together once all are set up.
    Vt::Essentials::UnlockOnDispose unlock = Vt::Essentials::Initializer::lock();
    Vt::GameSDK::ConsistentPhysics::InstantiateSettings settings;
    settings.localPosition = transform().position();
    // Inactive copies can take their start configuration before they become active.
    settings.activation = Vt::GameSDK::ConsistentPhysics::ActivationType::AlwaysDeactivate;
    for (int32_t i = 0; i < count; ++i) {
      engine::SceneObject& copy =
          Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::instantiateObject(*prefab, kParentGroup, settings);
      if (PhysicsEntity_Humanoid* h = copy.getComponent<PhysicsEntity_Humanoid>())
        h->startConfiguration = configuration.humanoidStartConfiguration();
      else
        engine::Log::error("HumanoidSpawner: the template's root carries no humanoid", this);
      currentInstances_.push_back(&copy);
    }
  }
  // Runs after the block has ended and released the initializer lock, with the whole batch
  // configured.
  for (engine::SceneObject* o : currentInstances_) o->setActive(true);
}

}  // namespace Morn::Entities::Humanoid
