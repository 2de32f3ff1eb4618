// The thirteen achievement rules: progress of each achievement from the level progress and
// the kill counters, reported to the games service. Completed progress goes out at once;
// partial progress is held back (one entry per id, the latest value) and sent while the
// player is in the main menu, so the platform is not contacted during play.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "levels/achievements/games_service.h"

namespace Vt::GameSDK::Levels {

class LevelsManager;

inline constexpr const char* kMainMenuSceneName = "MainMenu";

class AchievementRules {
 public:
  static constexpr const char* ChapterOneAccomplished = "ChapterOneAccomplished";
  static constexpr const char* ChapterTwoAccomplished = "ChapterTwoAccomplished";
  static constexpr const char* ChapterThreeAccomplished = "ChapterThreeAccomplished";
  static constexpr const char* ChapterFourAccomplished = "ChapterFourAccomplished";
  static constexpr const char* ChapterFiveAccomplished = "ChapterFiveAccomplished";
  static constexpr const char* ChapterOneAllResourceBadges = "ChapterOneAllResourceBadges";
  static constexpr const char* ChapterTwoAllResourceBadges = "ChapterTwoAllResourceBadges";
  static constexpr const char* ChapterThreeAllResourceBadges = "ChapterThreeAllResourceBadges";
  static constexpr const char* ChapterFourAllResourceBadges = "ChapterFourAllResourceBadges";
  static constexpr const char* ChapterFiveAllResourceBadges = "ChapterFiveAllResourceBadges";
  static constexpr const char* UniqueEnemiesKilled1 = "UniqueEnemiesKilled1";
  static constexpr const char* UniqueEnemiesKilled2 = "UniqueEnemiesKilled2";
  static constexpr const char* FirstEnemyKilled = "FirstEnemyKilled";
  static constexpr std::int32_t ChapterOneAccomplishedLevel = 8;
  static constexpr std::int32_t ChapterTwoAccomplishedLevel = 16;
  static constexpr std::int32_t ChapterThreeAccomplishedLevel = 24;
  static constexpr std::int32_t ChapterFourAccomplishedLevel = 32;
  static constexpr std::int32_t ChapterFiveAccomplishedLevel = 40;
  static constexpr std::int32_t UniqueEnemiesKilled1Threshold = 100;
  static constexpr std::int32_t UniqueEnemiesKilled2Threshold = 400;

  // Where the rules read from and report to; every member must be set.
  struct Sources {
    const LevelsManager* levels = nullptr;
    std::function<std::int32_t()> totalEnemyKills;
    // Episode number to the number of its levels with their badge (asynchronous).
    std::function<engine::Task<std::int32_t>(std::int32_t)> levelsOfPackageWithBadge;
    std::function<IGamesService*()> games;
    std::function<std::string()> activeSceneName;
  };

  struct HeldBack {
    std::string achievementId;
    float progress = 0;
  };

  explicit AchievementRules(Sources sources) : sources_(std::move(sources)) {}

  bool debugLog = false;

  void reportAllAchievements();
  // The handlers of the three progress events.
  void chapterAccomplished();
  // Episode 1 to 5, or -1 for all five; the badge counts may finish later.
  void levelDone(std::int32_t package);
  void killsAccomplished();

  void report(const std::string& id, float progress);
  // Sends and forgets every held-back report, in the order of their first arrival.
  void reportHeldBackNow();
  // The active scene changed: the main menu sends what is held back.
  void activeSceneChanged(const std::string& sceneName);

  [[nodiscard]] const std::vector<HeldBack>& heldBack() const { return heldBack_; }
  // Percent as sent: clamped to 0..100, snapped to a whole number within 0.001.
  [[nodiscard]] static float percentOf(float progress);

 private:
  void reportNow(const std::string& id, float progress);
  engine::Task<void> badgeRule(std::int32_t package);

  Sources sources_;
  std::vector<HeldBack> heldBack_;
  // Cleared on destruction so a badge count that finishes late reports nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~AchievementRules() { *alive_ = false; }
  AchievementRules(const AchievementRules&) = delete;
  AchievementRules& operator=(const AchievementRules&) = delete;
};

}  // namespace Vt::GameSDK::Levels
