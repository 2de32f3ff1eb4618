/*
 * Derives kill totals and badges from scene metadata in two ways. The kill sums answer at once
 * from what the cache can give and depend on a later change report to be asked again. The badge
 * functions are coroutines that wait for the header, building up from a threshold to one level's
 * badge and then to a count per package. No result is stored here, so each call works it out anew.
 */
#include "levels/statistics/level_badges.h"

#include <algorithm>
#include <charconv>

#include "engine/base/log.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"

namespace Vt::GameSDK::Levels {

using Serializer::VtSceneMetaDataCache;

std::optional<std::int32_t> LevelBadges::intValue(const std::optional<Serializer::MetaData>& meta,
                                                  const std::string& key) {
  std::optional<std::string> text = VtSceneMetaDataCache::valueOf(meta, key);
  if (!text) return std::nullopt;
  std::int32_t value = 0;
  const char* end = text->data() + text->size();
  auto [p, ec] = std::from_chars(text->data(), end, value);
  // Both tests are needed: "12a" parses as 12 without an error but stops before the end. Text such
  // as "+5", " 5", an empty string or a number beyond 32 bits fails with an error code, while "-3"
  // is accepted.
  if (ec != std::errc() || p != end) {
    engine::Log::warning("[LevelBadges] Metadata \"" + key + "\" is not a whole number: \"" + *text + "\"");
    return std::nullopt;
  }
  return value;
}

std::int32_t LevelBadges::levelAvailableKills(LevelsManager& manager, const Level& level) {
  LevelsManager* m = &manager;
  std::optional<Serializer::MetaData> meta = VtSceneMetaDataCache::getMetaData(
      level.sceneFileName(), [m](const std::string&, const std::optional<Serializer::MetaData>&) {
        // The header can arrive after the manager has been replaced, so the captured pointer is
        // only compared with the current instance before it is used.
        if (LevelsManager::instance() == m) m->callChangedLate();
      });
  if (!meta) return 0;
  // Clamping keeps a negative entry from lowering a sum over several levels.
  return std::max(0, intValue(meta, kKillableEnemiesKey).value_or(0));
}

std::int32_t LevelBadges::levelsAvailableKills(LevelsManager& manager, const std::vector<Level*>& levels) {
  // The sum covers only the headers known so far: levels with 5, unread and 7 give 12 until the
  // missing one arrives.
  std::int32_t sum = 0;
  for (const Level* level : levels)
    if (level) sum += levelAvailableKills(manager, *level);
  return sum;
}

std::int32_t LevelBadges::packageAvailableKills(LevelsManager& manager, std::int32_t package) {
  return levelsAvailableKills(manager, manager.getLevelsOfPackage(package));
}

std::int32_t LevelBadges::gameAvailableKills(LevelsManager& manager) {
  std::vector<Level*> all;
  for (const auto& level : manager.levels()) all.push_back(level.get());
  return levelsAvailableKills(manager, all);
}

// The name is taken by value so that the coroutine owns it while suspended; a reference could
// dangle by then.
engine::Task<std::int32_t> LevelBadges::levelBadgeThreshold(std::string sceneFileName) {
  engine::Task<std::optional<Serializer::MetaData>> read = VtSceneMetaDataCache::getMetaData(sceneFileName);
  std::optional<Serializer::MetaData> meta = co_await read;
  co_return intValue(meta, kBadgeThresholdKey).value_or(-1);
}

engine::Task<bool> LevelBadges::levelBadgeUnlocked(const LevelsManager* manager, const Level* level) {
  // These checks come before the header is requested, so a level that cannot have a badge costs no
  // read.
  if (!manager || !level || !manager->isDone(*level) || !manager->hasLevelResourcesHighscore(*level)) co_return false;
  // The best cost is read before the wait, so neither pointer is used after the suspension.
  const std::int32_t best = manager->getLevelResourcesHighscore(*level);
  engine::Task<std::int32_t> threshold = levelBadgeThreshold(level->sceneFileName());
  const std::int32_t t = co_await threshold;
  // Lower cost is better: with a threshold of 500, a best of 450 earns the badge and 501 does not.
  // A missing threshold arrives as -1 and fails the first test.
  co_return t >= 0 && best >= 0 && t >= best;
}

engine::Task<std::int32_t> LevelBadges::levelsOfPackageWithBadgeAmount(const LevelsManager* manager,
                                                                      std::int32_t package) {
  if (!manager) co_return 0;
  std::int32_t count = 0;
  // The manager is passed on again after each wait, so it must stay alive until the whole count is
  // done. A null level simply adds nothing.
  for (const Level* level : manager->getLevelsOfPackage(package)) {
    engine::Task<bool> unlocked = levelBadgeUnlocked(manager, level);
    if (co_await unlocked) ++count;
  }
  co_return count;
}

engine::Task<bool> LevelBadges::allBadgesOfPackageUnlocked(const LevelsManager* manager, std::int32_t package) {
  if (!manager) co_return false;
  engine::Task<std::int32_t> count = levelsOfPackageWithBadgeAmount(manager, package);
  const std::int32_t n = co_await count;
  co_return n >= manager->levelsPerPackage();
}

}  // namespace Vt::GameSDK::Levels
