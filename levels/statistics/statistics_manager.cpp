/*
 * Passes writes of the lifetime counters on to the StatisticsProfile obtained in awakeEx. Each
 * setter checks that the profile is there, stores the value in it and only then calls setChanged,
 * so dependants that re-read find the new value.
 */
#include "levels/statistics/statistics_manager.h"

#include "engine/base/log.h"

namespace Vt::GameSDK::Levels {

engine::Routine StatisticsManager::awakeEx() {
  co_yield WaitAll{SingletonInitializationBehaviour<StatisticsManager>::awakeEx(),
                   getService(statisticsProfile, {}, false, true, false)};
}

namespace {
// On false the setter returns before setChanged, so dependants are not told of a value that was
// not stored.
bool usable(StatisticsProfile* p, const StatisticsManager* m) {
  if (p != nullptr) return true;
  engine::Log::error("[StatisticsManager] No StatisticsProfile: the count is lost.", m);
  return false;
}
}  // namespace

void StatisticsManager::setEnemyKillsZombie(std::int32_t value) {
  if (!usable(statisticsProfile, this)) return;
  statisticsProfile->setEnemyKillsZombie(value);
  setChanged();
}

void StatisticsManager::setEnemyKillsHuman(std::int32_t value) {
  if (!usable(statisticsProfile, this)) return;
  statisticsProfile->setEnemyKillsHuman(value);
  setChanged();
}

void StatisticsManager::setProtagonistDeaths(std::int32_t value) {
  if (!usable(statisticsProfile, this)) return;
  statisticsProfile->setProtagonistDeaths(value);
  setChanged();
}

}  // namespace Vt::GameSDK::Levels
