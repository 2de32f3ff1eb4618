/*
 * Formats one number or an "a/b" pair chosen by statistic type and context. awakeEx fetches only
 * what that combination needs and leaves the other pointers null. getText gathers those that are
 * present into an Inputs value, and textFor, which is static and reads no members, picks the
 * figure from it. A new combination therefore needs matching changes in awakeEx and textFor, or
 * its inputs stay at their defaults.
 */
#include "levels/statistics/level_statistics_text.h"

#include <algorithm>
#include <vector>

#include "entities/registry/physics_entities_counters.h"
#include "levels/statistics/level_badges.h"
#include "vidade/budget/construction_budget_handler.h"

namespace Vt::GameSDK::Levels {

namespace {
std::string pair(std::int32_t a, std::int32_t b) { return std::to_string(a) + "/" + std::to_string(b); }
}  // namespace

std::string LevelStatisticsText::textFor(TypeEnum type, ContextEnum context, const Inputs& in) {
  LevelsManager* m = in.levels;
  switch (context) {
    case ContextEnum::LevelCurrent:
      switch (type) {
        case TypeEnum::Kills: return std::to_string(in.runKills);
        case TypeEnum::ResourcesSpent: return std::to_string(in.currentCosts);
        case TypeEnum::KillsAndAvailableKills: {
          // Until the binding is bound, killable is 0 and the text reads "0/0", even if kills have
          // been counted.
          const std::int32_t killable = in.killable.value_or(0);
          // The first number is capped so that it cannot exceed the second: 12 kills with 10
          // killable enemies show "10/10".
          return pair(std::min(in.runKills, killable), killable);
        }
      }
      // The three types have returned by now, so this covers a value outside the enum, as do the
      // same returns in the other contexts.
      return "0";
    case ContextEnum::LevelBest: {
      const Level* level = in.level;
      switch (type) {
        case TypeEnum::Kills: return std::to_string(m && level ? m->getLevelUniqueKills(*level) : 0);
        case TypeEnum::ResourcesSpent: return std::to_string(m && level ? m->getLevelResourcesHighscore(*level) : 0);
        case TypeEnum::KillsAndAvailableKills:
          if (!m || !level) return pair(0, 0);
          // The second number is 0 until the level's scene header has been read, so the pair can
          // first appear as "7/0" and change on a later refresh.
          return pair(m->getLevelUniqueKills(*level), LevelBadges::levelAvailableKills(*m, *level));
      }
      return "0";
    }
    case ContextEnum::Episode: {
      // An unbound episode falls back to 0, so the manager is then asked about package 0.
      const std::int32_t episode = in.episode.value_or(0);
      // Without a manager the result is a plain "0" here and for the whole game, even for the pair
      // type, whereas LevelBest gives "0/0".
      if (!m) return "0";
      switch (type) {
        case TypeEnum::Kills: return std::to_string(m->getPackageUniqueKills(episode));
        case TypeEnum::ResourcesSpent: return std::to_string(m->getPackageResourcesHighscore(episode));
        case TypeEnum::KillsAndAvailableKills:
          return pair(m->getPackageUniqueKills(episode), LevelBadges::packageAvailableKills(*m, episode));
      }
      return "0";
    }
    case ContextEnum::Game:
      if (!m) return "0";
      switch (type) {
        case TypeEnum::Kills: return std::to_string(m->getGameUniqueKills());
        case TypeEnum::ResourcesSpent: return std::to_string(m->getGameResourcesHighscore());
        case TypeEnum::KillsAndAvailableKills:
          return pair(m->getGameUniqueKills(), LevelBadges::gameAvailableKills(*m));
      }
      return "0";
  }
  return {};
}

engine::Routine LevelStatisticsText::awakeEx() {
  co_yield yieldAll(WaitAll{UIText<>::awakeEx()});
  // A text about the current run does not request the levels manager, because textFor does not use
  // it in that context.
  if (context != ContextEnum::LevelCurrent) co_yield getService(levelsManager, {}, false, true, false);
  switch (context) {
    case ContextEnum::Episode:
      co_yield getService(levelPackageBinding, levelPackageBindingName);
      break;
    case ContextEnum::LevelBest:
      co_yield getService(levelBinding, levelBindingName);
      break;
    case ContextEnum::LevelCurrent:
      // The cost comes from the budget handler alone, while both kill types need the two counters,
      // since their kills are added together.
      if (statisticType == TypeEnum::ResourcesSpent) {
        co_yield getService(constructionBudgetHandler);
      } else {
        co_yield WaitAll{getService(zombiesCounter), getService(enemiesCounter)};
        if (statisticType == TypeEnum::KillsAndAvailableKills)
          co_yield getService(killableEntitiesBinding, killableEntitiesBindingName);
      }
      break;
    // The Game context ends up here: its figures come from the levels manager fetched above, so it
    // needs no binding.
    default:
      break;
  }
}

std::string LevelStatisticsText::getText() {
  Inputs in;
  in.levels = levelsManager;
  // An entity counts as killed once it is in count() but no longer in activeCount(): 20 counted
  // and 14 active give 6. A counter that was not fetched adds 0.
  auto killed = [](const ::IPhysicsEntitiesCounter* c) { return c ? c->count() - c->activeCount() : 0; };
  in.runKills = killed(zombiesCounter) + killed(enemiesCounter);
  in.currentCosts = constructionBudgetHandler ? constructionBudgetHandler->currentCosts() : 0;
  // The bindings are read on each call, and an unbound one leaves its input empty, so the fallback
  // is chosen in textFor.
  if (killableEntitiesBinding && killableEntitiesBinding->isBound()) in.killable = killableEntitiesBinding->data();
  if (levelBinding && levelBinding->isBound()) in.level = levelBinding->data();
  if (levelPackageBinding && levelPackageBinding->isBound()) in.episode = levelPackageBinding->data();
  return textFor(statisticType, context, in);
}

}  // namespace Vt::GameSDK::Levels
