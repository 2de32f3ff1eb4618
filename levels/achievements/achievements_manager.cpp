/*
 * Connects the game's progress events to an AchievementRules object that it owns. Start-up obtains
 * the two managers, builds the rules from callbacks that read them, subscribes, and then reports
 * everything once. After that each event handler forwards to the matching rule, and destruction
 * removes the subscriptions.
 */
#include "levels/achievements/achievements_manager.h"

#include "engine/loop/engine.h"
#include "engine/scene/scene_manager.h"
#include "levels/progress/levels_profile.h"
#include "levels/statistics/level_badges.h"
#include "levels/statistics/statistics_profile.h"

namespace Vt::GameSDK::Levels {

engine::Routine AchievementsManager::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(levelsManager, {}, false, true, false),
                   getService(statisticsManager, {}, false, true, false)};
  AchievementRules::Sources sources;
  sources.levels = levelsManager;
  // The callbacks capture the manager pointers by value rather than this; without a statistics
  // manager the kill total counts as 0.
  StatisticsManager* statistics = statisticsManager;
  sources.totalEnemyKills = [statistics] { return statistics ? statistics->totalEnemyKills() : 0; };
  const LevelsManager* levels = levelsManager;
  sources.levelsOfPackageWithBadge = [levels](std::int32_t package) {
    return LevelBadges::levelsOfPackageWithBadgeAmount(levels, package);
  };
  // Looked up on each call, so a service installed later is still found.
  sources.games = [] { return GamesService::current(); };
  sources.activeSceneName = [] { return engine::Engine::instance().scenes().activeScene().name(); };
  rules_ = std::make_unique<AchievementRules>(std::move(sources));
  rules_->debugLog = debugLog;
  LevelsProfile::HighestSucceededLevelChanged.add(this, &AchievementsManager::onHighestChanged);
  LevelsManager::LevelOfPackageDone.add(this, &AchievementsManager::onLevelOfPackageDone);
  StatisticsProfile::KillsChanged.add(this, &AchievementsManager::onKillsChanged);
  engine::Engine::instance().scenes().activeSceneChanged.add(this, &AchievementsManager::onActiveSceneChanged);
  subscribed_ = true;
  // Covers progress made before the subscriptions existed, such as levels won in an earlier run.
  // It comes last because it needs the finished rules.
  rules_->reportAllAchievements();
}

void AchievementsManager::reportAllAchievements() {
  if (rules_) rules_->reportAllAchievements();
}

void AchievementsManager::onHighestChanged() {
  if (rules_) rules_->chapterAccomplished();
}
void AchievementsManager::onLevelOfPackageDone(std::int32_t package) {
  if (rules_) rules_->levelDone(package);
}
void AchievementsManager::onKillsChanged() {
  if (rules_) rules_->killsAccomplished();
}
void AchievementsManager::onActiveSceneChanged(engine::Scene, engine::Scene to) {
  if (rules_) rules_->activeSceneChanged(to.name());
}

void AchievementsManager::unsubscribe() {
  // The flag makes repeated calls harmless and skips removal when start-up never got as far as
  // subscribing.
  if (!subscribed_) return;
  subscribed_ = false;
  LevelsProfile::HighestSucceededLevelChanged.remove(this, &AchievementsManager::onHighestChanged);
  LevelsManager::LevelOfPackageDone.remove(this, &AchievementsManager::onLevelOfPackageDone);
  StatisticsProfile::KillsChanged.remove(this, &AchievementsManager::onKillsChanged);
  // The engine may already be gone at shutdown, so this asks for the current one instead of
  // assuming an instance.
  if (engine::Engine* e = engine::Engine::current())
    e->scenes().activeSceneChanged.remove(this, &AchievementsManager::onActiveSceneChanged);
}

void AchievementsManager::onDestroyEx() { unsubscribe(); }

}  // namespace Vt::GameSDK::Levels
