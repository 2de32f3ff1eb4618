// Reports the construction-cost boards at start and whenever a level of an episode is won.
#pragma once
#include <memory>

#include "framework/lifecycle/initialization_behaviour.h"
#include "levels/leaderboards/leaderboard_rules.h"
#include "levels/manager/levels_manager.h"

namespace Vt::GameSDK::Levels {

// Owns the rules and forwards to them. They exist only once awakeEx has its levels manager; calls
// before that do nothing.
class LeaderboardsManager : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(LeaderboardsManager, "Vt.GameSDK.Levels.LeaderboardsManager", Essentials::InitializationBehaviour<>)

 public:
  LeaderboardsManager() = default;
  // Copies the setting alone: the copy starts without rules or subscription and gets its own in
  // its awakeEx.
  LeaderboardsManager(const LeaderboardsManager& o) : Essentials::InitializationBehaviour<>(o), debugLog(o.debugLog) {}

  // Handed to the rules once in awakeEx; a later change here does not reach them.
  bool debugLog = false;

  void reportAllLeaderboards() {
    if (rules_) rules_->reportAllLeaderboards();
  }
  // Listens to LevelOfPackageDone, which passes the 1-based episode of the won level.
  void addLevelDoneAction(std::int32_t package) {
    if (rules_) rules_->levelDone(package);
  }

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  LevelsManager* levelsManager = nullptr;
  std::unique_ptr<LeaderboardRules> rules_;
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::Levels
