/*
 * Turns a finished episode into score reports: levelDone chooses one episode or all five,
 * reportPackage lets an episode through only when it has levels and each has a best cost, and
 * report sends the sum. The board over the whole table is tried after that on every call. No sent
 * score is remembered, so an unchanged sum is sent again.
 */
#include "levels/leaderboards/leaderboard_rules.h"

#include "engine/base/log.h"
#include "levels/manager/levels_manager.h"

namespace Vt::GameSDK::Levels {

std::string LeaderboardRules::leaderboardIdOfPackage(std::int32_t package) {
  switch (package) {
    case 1: return LowestResourceOverallE1;
    case 2: return LowestResourceOverallE2;
    case 3: return LowestResourceOverallE3;
    case 4: return LowestResourceOverallE4;
    case 5: return LowestResourceOverallE5;
    default: return {};
  }
}

void LeaderboardRules::levelDone(std::int32_t package) {
  if (!levels_) return;
  if (package == -1) {
    for (std::int32_t k = 1; k <= 5; ++k) reportPackage(k);
  } else {
    reportPackage(package);
  }
  // gameHighscoreAllowed finds nothing missing in an empty table and returns true, so the
  // emptiness test is what keeps a score of 0 off the overall board.
  if (!levels_->levels().empty() && levels_->gameHighscoreAllowed()) report(LowestResourceOverall, levels_->getGameResourcesHighscore());
}

void LeaderboardRules::reportPackage(std::int32_t package) {
  // An episode without levels has no best costs to sum: its board would get 0.
  if (!levels_->getLevelsOfPackage(package).empty() && levels_->packageHighscoreAllowed(package))
    report(leaderboardIdOfPackage(package), static_cast<std::int64_t>(levels_->getPackageResourcesHighscore(package)));
}

void LeaderboardRules::report(const std::string& id, std::int64_t score) {
  // The service is asked for anew on each report, so one that appears later is picked up. Without
  // one the score is dropped, not queued.
  IGamesService* games = games_ ? games_() : nullptr;
  if (!games) return;
  games->reportLeaderboardScore(id, score);
  if (debugLog)
    engine::Log::info("[LeaderboardsManager] Reported leaderboard \"" + id + "\" with score: \"" + std::to_string(score) +
                      "\" to GamersNetwork");
}

}  // namespace Vt::GameSDK::Levels
