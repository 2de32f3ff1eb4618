// The player's lifetime counters, kept in the profile section "Statistics": zombies and enemy
// humans killed, survivors lost. Restarting a run never takes them back.
#pragma once
#include <cstdint>
#include <string>

#include "engine/async/event.h"
#include "persistence/models/saved_models.h"
#include "persistence/profile/a_profile_data_handler.h"

namespace Vt::GameSDK::Levels {

class StatisticsProfile : public Profiles::AProfileDataHandler {
  ENGINE_TYPE(StatisticsProfile, "Vt.GameSDK.Levels.StatisticsProfile", Profiles::AProfileDataHandler)

 public:
  StatisticsProfile() = default;
  StatisticsProfile(const StatisticsProfile& o) : Profiles::AProfileDataHandler(o) {}

  static inline engine::Event<> KillsChanged;
  static inline engine::Event<> ProtagonistDeathsChanged;

  std::string profileDataHandlerId() const override { return "Statistics"; }
  void createInitialProfile() override { serializedStatistics = SerializedStatistics{}; }
  void clearData() override { createInitialProfile(); }
  Serializer::HostBytes serialize() override;
  bool deserialize(const Serializer::HostBytes& data) override;

  // The sum of both kinds; the stored total is carried along untouched.
  [[nodiscard]] std::int32_t totalEnemyKills() const {
    return serializedStatistics.EnemyKills_Zombie + serializedStatistics.EnemyKills_Human;
  }
  [[nodiscard]] std::int32_t enemyKillsZombie() const { return serializedStatistics.EnemyKills_Zombie; }
  [[nodiscard]] std::int32_t enemyKillsHuman() const { return serializedStatistics.EnemyKills_Human; }
  [[nodiscard]] std::int32_t protagonistDeaths() const { return serializedStatistics.ProtagonistDeaths; }
  // Each setter announces, also when the value did not change.
  void setEnemyKillsZombie(std::int32_t value);
  void setEnemyKillsHuman(std::int32_t value);
  void setProtagonistDeaths(std::int32_t value);

  [[nodiscard]] const SerializedStatistics& record() const { return serializedStatistics; }

 private:
  SerializedStatistics serializedStatistics;
  // What a failed write stores instead: the section as it was last read or written.
  Serializer::HostBytes lastGoodBytes_;
};

}  // namespace Vt::GameSDK::Levels
