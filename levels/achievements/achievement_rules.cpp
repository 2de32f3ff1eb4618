/*
 * Turns level and kill counts into progress fractions, where 1 means complete, and passes them to
 * report(), which drops, sends or holds back each one. The handlers read the counts afresh, so
 * repeating a call is harmless. Badge counts arrive asynchronously through badgeRule(). report()
 * fills heldBack_, reportHeldBackNow() empties it, and both send through reportNow().
 */
#include "levels/achievements/achievement_rules.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/log.h"
#include "levels/manager/levels_manager.h"

namespace Vt::GameSDK::Levels {

namespace {
constexpr const char* kChapterIds[] = {
    AchievementRules::ChapterOneAccomplished, AchievementRules::ChapterTwoAccomplished,
    AchievementRules::ChapterThreeAccomplished, AchievementRules::ChapterFourAccomplished,
    AchievementRules::ChapterFiveAccomplished};
constexpr const char* kBadgeIds[] = {
    AchievementRules::ChapterOneAllResourceBadges, AchievementRules::ChapterTwoAllResourceBadges,
    AchievementRules::ChapterThreeAllResourceBadges, AchievementRules::ChapterFourAllResourceBadges,
    AchievementRules::ChapterFiveAllResourceBadges};
// Must match the length of both id tables, which the loops index from 0 to this count minus one.
constexpr std::int32_t kRuleEpisodes = 5;
}  // namespace

// Progress may lie outside 0 to 1: -0.75 gives 0 and 1.25 gives 100. 0.999995 becomes 99.9995 and
// snaps to 100, while 0.375 stays 37.5.
float AchievementRules::percentOf(float progress) {
  float percent = std::clamp(progress * 100.0f, 0.0f, 100.0f);
  const float whole = std::round(percent);
  if (std::fabs(percent - whole) <= 0.001f) percent = whole;
  return percent;
}

void AchievementRules::reportAllAchievements() {
  chapterAccomplished();
  levelDone(-1);
  killsAccomplished();
}

void AchievementRules::chapterAccomplished() {
  const std::int32_t h = sources_.levels ? sources_.levels->highestSucceededLevel() : 0;
  // Each chapter spans eight levels, hence the factor 0.125. With level 10 as the highest, chapter
  // one gets 1.25 (complete), chapter two 0.25 and chapter three -0.75, which is sent as 0
  // percent.
  for (std::int32_t k = 0; k < kRuleEpisodes; ++k)
    report(kChapterIds[k], static_cast<float>(h - k * ChapterOneAccomplishedLevel) * 0.125f);
}

void AchievementRules::levelDone(std::int32_t package) {
  // Not awaited, so badge reports can come after the kill reports below.
  engine::detach(badgeRule(package));
  const std::int32_t kills = sources_.levels ? sources_.levels->getGameUniqueKills() : 0;
  report(UniqueEnemiesKilled1, static_cast<float>(kills) / static_cast<float>(UniqueEnemiesKilled1Threshold));
  report(UniqueEnemiesKilled2, static_cast<float>(kills) / static_cast<float>(UniqueEnemiesKilled2Threshold));
}

engine::Task<void> AchievementRules::badgeRule(std::int32_t package) {
  if (package != -1 && (package < 1 || package > kRuleEpisodes)) co_return;
  if (!sources_.levelsOfPackageWithBadge || !sources_.levels) co_return;
  // This copy keeps the flag readable after the object is gone; members may be used after the
  // await only once it has been checked.
  std::shared_ptr<bool> alive = alive_;
  const std::int32_t first = package == -1 ? 1 : package;
  const std::int32_t last = package == -1 ? kRuleEpisodes : package;
  for (std::int32_t k = first; k <= last; ++k) {
    engine::Task<std::int32_t> counting = sources_.levelsOfPackageWithBadge(k);
    const std::int32_t count = co_await counting;
    if (!*alive) co_return;
    // The divisor is at least 1, so an episode size of zero cannot divide by zero.
    report(kBadgeIds[k - 1],
           static_cast<float>(count) / static_cast<float>(std::max(1, sources_.levels->levelsPerPackage())));
  }
}

void AchievementRules::killsAccomplished() {
  const std::int32_t total = sources_.totalEnemyKills ? sources_.totalEnemyKills() : 0;
  report(FirstEnemyKilled, total > 0 ? 1.0f : 0.0f);
}

void AchievementRules::report(const std::string& id, float progress) {
  IGamesService* games = sources_.games ? sources_.games() : nullptr;
  if (!games) return;
  std::optional<float> percent = games->achievementPercent(id);
  // Unknown ids and achievements already at 100 percent are not reported again.
  if (!percent || *percent >= 100.0f) return;
  auto entry = std::find_if(heldBack_.begin(), heldBack_.end(), [&](const HeldBack& h) { return h.achievementId == id; });
  if (progress >= 1.0f) {
    // Drops the older partial value so that it cannot be sent after the completion.
    if (entry != heldBack_.end()) heldBack_.erase(entry);
    reportNow(id, progress);
    return;
  }
  if (entry != heldBack_.end())
    entry->progress = progress;
  else
    heldBack_.push_back({id, progress});
  if (sources_.activeSceneName && sources_.activeSceneName() == kMainMenuSceneName) reportHeldBackNow();
}

void AchievementRules::reportHeldBackNow() {
  // Takes the list out first, so a report added during sending does not disturb this loop.
  std::vector<HeldBack> sending = std::move(heldBack_);
  heldBack_.clear();
  for (const HeldBack& h : sending) reportNow(h.achievementId, h.progress);
}

void AchievementRules::activeSceneChanged(const std::string& sceneName) {
  // No scene of this game is named "Level": only the main menu sends in practice.
  if (sceneName == kMainMenuSceneName || sceneName == "Level") reportHeldBackNow();
}

void AchievementRules::reportNow(const std::string& id, float progress) {
  IGamesService* games = sources_.games ? sources_.games() : nullptr;
  if (!games) return;
  const float percent = percentOf(progress);
  games->reportAchievement(id, percent);
  if (debugLog) {
    std::ostringstream text;
    text << "[AchievementsManager] Reported achievement \"" << id << "\" (" << percent << "%) to GamersNetwork";
    engine::Log::info(text.str());
  }
}

}  // namespace Vt::GameSDK::Levels
