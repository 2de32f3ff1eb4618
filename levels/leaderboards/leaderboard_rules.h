// The leaderboard rule: the sum of the best (lowest) construction costs of an episode, and of
// the whole level table, reported once every one of those levels has a best cost.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "levels/achievements/games_service.h"

namespace Vt::GameSDK::Levels {

class LevelsManager;

class LeaderboardRules {
 public:
  static constexpr const char* LowestResourceOverall = "LowestResourceOverall";
  static constexpr const char* LowestResourceOverallE1 = "LowestResourceOverallE1";
  static constexpr const char* LowestResourceOverallE2 = "LowestResourceOverallE2";
  static constexpr const char* LowestResourceOverallE3 = "LowestResourceOverallE3";
  static constexpr const char* LowestResourceOverallE4 = "LowestResourceOverallE4";
  static constexpr const char* LowestResourceOverallE5 = "LowestResourceOverallE5";

  LeaderboardRules(const LevelsManager* levels, std::function<IGamesService*()> games)
      : levels_(levels), games_(std::move(games)) {}

  bool debugLog = false;

  // Empty for an episode without a board (the service rejects it).
  [[nodiscard]] static std::string leaderboardIdOfPackage(std::int32_t package);
  // Episode 1 to 5 (or any other, which reaches the service as an empty id), or -1 for all
  // five; then the overall board.
  void levelDone(std::int32_t package);
  void reportAllLeaderboards() { levelDone(-1); }

 private:
  void reportPackage(std::int32_t package);
  void report(const std::string& id, std::int64_t score);

  const LevelsManager* levels_;
  std::function<IGamesService*()> games_;
};

}  // namespace Vt::GameSDK::Levels
