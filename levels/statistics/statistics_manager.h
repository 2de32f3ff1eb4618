// The run's one way to the lifetime counters: reads go to the profile, writes go through the
// profile's setters and then tell this manager's dependants to re-read.
#pragma once
#include <cstdint>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "levels/statistics/statistics_profile.h"

namespace Vt::GameSDK::Levels {

class StatisticsManager : public Essentials::SingletonInitializationBehaviour<StatisticsManager> {
  ENGINE_TYPE(StatisticsManager, "Vt.GameSDK.Levels.StatisticsManager",
              Essentials::SingletonInitializationBehaviour<StatisticsManager>)

 public:
  StatisticsManager() = default;
  StatisticsManager(const StatisticsManager& o) : Essentials::SingletonInitializationBehaviour<StatisticsManager>(o) {}

  // 0 while no profile is there.
  [[nodiscard]] std::int32_t totalEnemyKills() const { return statisticsProfile ? statisticsProfile->totalEnemyKills() : 0; }
  [[nodiscard]] std::int32_t enemyKillsZombie() const { return statisticsProfile ? statisticsProfile->enemyKillsZombie() : 0; }
  [[nodiscard]] std::int32_t enemyKillsHuman() const { return statisticsProfile ? statisticsProfile->enemyKillsHuman() : 0; }
  [[nodiscard]] std::int32_t protagonistDeaths() const {
    return statisticsProfile ? statisticsProfile->protagonistDeaths() : 0;
  }
  void setEnemyKillsZombie(std::int32_t value);
  void setEnemyKillsHuman(std::int32_t value);
  void setProtagonistDeaths(std::int32_t value);

 protected:
  engine::Routine awakeEx() override;

 private:
  StatisticsProfile* statisticsProfile = nullptr;
};

}  // namespace Vt::GameSDK::Levels
