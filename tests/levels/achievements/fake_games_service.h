// Test support: a games service that knows a set of achievements, keeps what was reported
// and raises an achievement's percent as the platform would.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "levels/achievements/games_service.h"

namespace levelstest {

class FakeGamesService : public Vt::GameSDK::Levels::IGamesService {
 public:
  // Knows every achievement id of the rules, all at 0 percent.
  FakeGamesService();

  std::optional<float> achievementPercent(const std::string& id) const override {
    auto it = percent.find(id);
    if (it == percent.end()) return std::nullopt;
    return it->second;
  }
  void reportAchievement(const std::string& id, float value) override {
    achievements.emplace_back(id, value);
    if (auto it = percent.find(id); it != percent.end() && value > it->second) it->second = value;
  }
  void reportLeaderboardScore(const std::string& id, std::int64_t score) override { scores.emplace_back(id, score); }

  // The reports of one achievement, in order.
  std::vector<float> reportsOf(const std::string& id) const {
    std::vector<float> out;
    for (const auto& [i, v] : achievements)
      if (i == id) out.push_back(v);
    return out;
  }

  std::map<std::string, float> percent;
  std::vector<std::pair<std::string, float>> achievements;
  std::vector<std::pair<std::string, std::int64_t>> scores;
};

inline FakeGamesService::FakeGamesService() {
  for (const char* id :
       {"ChapterOneAccomplished", "ChapterTwoAccomplished", "ChapterThreeAccomplished", "ChapterFourAccomplished",
        "ChapterFiveAccomplished", "ChapterOneAllResourceBadges", "ChapterTwoAllResourceBadges",
        "ChapterThreeAllResourceBadges", "ChapterFourAllResourceBadges", "ChapterFiveAllResourceBadges",
        "UniqueEnemiesKilled1", "UniqueEnemiesKilled2", "FirstEnemyKilled"})
    percent[id] = 0.0f;
}

}  // namespace levelstest
