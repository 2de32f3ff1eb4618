/*
 * Keeps the one installed death counter in a non-owning pointer, null until something installs
 * itself and null again after a static reset.
 */
#include "entities/humanoid/humanoid_death_statistics.h"

#include "engine/base/static_reset.h"

namespace Morn::Entities::Humanoid {

namespace {
// Function-local, so it is ready even when another static initialiser calls in first.
IHumanoidDeathStatistics*& slot() {
  static IHumanoidDeathStatistics* s = nullptr;
  return s;
}
const engine::StaticResetEntry resetEntry{"Morn.Entities.Humanoid.IHumanoidDeathStatistics", [] { slot() = nullptr; }};
}  // namespace

void IHumanoidDeathStatistics::install(IHumanoidDeathStatistics* statistics) { slot() = statistics; }
IHumanoidDeathStatistics* IHumanoidDeathStatistics::installed() { return slot(); }

}  // namespace Morn::Entities::Humanoid
