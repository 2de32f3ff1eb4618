/*
 * Waits for the levels manager, builds the rules on it, listens for won levels and sends the
 * boards once at start.
 */
#include "levels/leaderboards/leaderboards_manager.h"

namespace Vt::GameSDK::Levels {

engine::Routine LeaderboardsManager::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(levelsManager, {}, false, true, false)};
  rules_ = std::make_unique<LeaderboardRules>(levelsManager, [] { return GamesService::current(); });
  rules_->debugLog = debugLog;
  LevelsManager::LevelOfPackageDone.add(this, &LeaderboardsManager::addLevelDoneAction);
  subscribed_ = true;
  rules_->reportAllLeaderboards();
}

void LeaderboardsManager::onDestroyEx() {
  // The flag is still false when destruction comes before awakeEx got past its wait, so no
  // listener is removed that was never added.
  if (subscribed_) LevelsManager::LevelOfPackageDone.remove(this, &LeaderboardsManager::addLevelDoneAction);
  subscribed_ = false;
}

}  // namespace Vt::GameSDK::Levels
