/*
 * Judges a kill, cost or badge threshold and shows or hides the object accordingly. awakeEx waits
 * for the services and bindings that the configured statistic and context call for;
 * onServiceChanged gathers their current values into an Inputs and lets the static reached decide
 * on kills and costs. Badges take another route: their answer comes from a task, which applyBadge
 * awaits before it sets the visibility. The counter evaluation_ links the two, so that only the
 * newest evaluation may apply its answer.
 */
#include "levels/statistics/level_statistics_threshold_reached_visibility.h"

#include "levels/statistics/run_kills.h"

#include "engine/base/log.h"
#include "entities/registry/physics_entities_counters.h"
#include "levels/statistics/level_badges.h"
#include "vidade/budget/construction_budget_handler.h"

namespace Vt::GameSDK::Levels {

// Kills must climb to the threshold while costs must stay at or under it, so the comparison flips:
// with a threshold of 10, 10 kills and a cost of 10 both pass, but 9 kills and a cost of 11 both
// fail.
bool LevelStatisticsThresholdReachedVisibility::reached(TypeEnum type, ContextEnum context, const Inputs& in) {
  if (type == TypeEnum::BadgeCollected || !in.threshold || *in.threshold == -1) return false;
  const std::int32_t t = *in.threshold;
  const LevelsManager* m = in.levels;
  const bool kills = type == TypeEnum::Kills;
  switch (context) {
    case ContextEnum::LevelCurrent:
      return kills ? in.runKills >= t : t >= in.currentCosts;
    case ContextEnum::LevelBest:
      if (!m || !in.level) return false;
      return kills ? m->getLevelUniqueKills(*in.level) >= t : t >= m->getLevelResourcesHighscore(*in.level);
    case ContextEnum::Episode:
      if (!m || !in.episode) return false;
      return kills ? m->getPackageUniqueKills(*in.episode) >= t : t >= m->getPackageResourcesHighscore(*in.episode);
    case ContextEnum::Game:
      if (!m) return false;
      return kills ? m->getGameUniqueKills() >= t : t >= m->getGameResourcesHighscore();
  }
  return false;
}

engine::Routine LevelStatisticsThresholdReachedVisibility::awakeEx() {
  co_yield yieldAll(WaitAll{Visibility<>::awakeEx()});
  if (statisticType != TypeEnum::BadgeCollected) co_yield tryGetService(thresholdBinding, thresholdBindingName);
  // In LevelCurrent, reached reads only runKills and currentCosts, so the manager is requested
  // just for the other contexts.
  if (context != ContextEnum::LevelCurrent) co_yield getService(levelsManager, {}, false, true, false);
  if (context == ContextEnum::Episode)
    co_yield getService(levelPackageBinding, levelPackageBindingName);
  else if (context == ContextEnum::LevelBest)
    co_yield getService(levelBinding, levelBindingName);
  else if (context == ContextEnum::LevelCurrent && statisticType == TypeEnum::ResourcesSpent)
    co_yield getService(constructionBudgetHandler);
}

void LevelStatisticsThresholdReachedVisibility::onServiceChanged() {
  // Taking a new number first makes any badge answer still under way stale, even if this pass
  // starts no new task.
  const std::uint64_t evaluation = ++evaluation_;
  Inputs in;
  in.levels = levelsManager;
  if (thresholdBinding && thresholdBinding->isBound()) in.threshold = thresholdBinding->data();
  if (levelBinding && levelBinding->isBound()) in.level = levelBinding->data();
  if (levelPackageBinding && levelPackageBinding->isBound()) in.episode = levelPackageBinding->data();
  in.runKills = runKills();
  in.currentCosts = constructionBudgetHandler ? constructionBudgetHandler->currentCosts() : 0;
  if (statisticType != TypeEnum::BadgeCollected) {
    setVisible(reached(statisticType, context, in));
    return;
  }
  if (context == ContextEnum::LevelBest && in.level) {
    // Hidden until the task answers, so a badge shown for the previous level does not linger.
    setVisible(false);
    engine::detach(applyBadge(evaluation, LevelBadges::levelBadgeUnlocked(levelsManager, in.level)), this);
  } else if (context == ContextEnum::Episode && in.episode) {
    setVisible(false);
    engine::detach(applyBadge(evaluation, LevelBadges::allBadgesOfPackageUnlocked(levelsManager, *in.episode)), this);
  } else {
    if (context == ContextEnum::LevelCurrent || context == ContextEnum::Game)
      engine::Log::error("[LevelStatisticsThresholdReachedVisibility] Badges have no rule in this context (not implemented)",
                         this);
    setVisible(false);
  }
}

engine::Task<void> LevelStatisticsThresholdReachedVisibility::applyBadge(std::uint64_t evaluation,
                                                                       engine::Task<bool> answer) {
  // Taken before the await because the component may be gone afterwards; alive is tested first
  // since evaluation_ is a member.
  auto life = liveness();
  const bool earned = co_await answer;
  // A later evaluation wins over an answer that arrives after it.
  if (life->alive && evaluation == evaluation_) setVisible(earned);
}

}  // namespace Vt::GameSDK::Levels
