/*
 * Computes kills as the registered entities minus the active ones, summed over the zombie and
 * enemy counters; with 12 registered and 5 active, a counter contributes 7.
 */
#include "levels/statistics/run_kills.h"

#include "entities/registry/physics_entities_counters.h"

namespace Vt::GameSDK::Levels {
namespace {

template <class Counter>
std::int32_t killedOf() {
  if (!Counter::doesSingletonInstanceExist()) return 0;
  const Counter* counter = Counter::instance();
  return counter ? counter->count() - counter->activeCount() : 0;
}

}  // namespace

std::int32_t runKills() {
  return killedOf<Morn::Entities::PhysicsEntitiesCounter_Zombies>() +
         killedOf<Morn::Entities::PhysicsEntitiesCounter_Enemies>();
}

}  // namespace Vt::GameSDK::Levels
