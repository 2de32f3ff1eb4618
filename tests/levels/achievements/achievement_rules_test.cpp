// Achievement rules over a real levels manager and a fake games service: what is sent at
// once, what is held back until the main menu, and what is never sent again.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/async/task.h"
#include "levels/achievements/achievement_rules.h"
#include "tests/levels/achievements/fake_games_service.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::AchievementRules;

// Runs the achievement rules against a levels manager from the base fixture, with a fake games
// service recording each report that reaches it. A test starts the manager, builds the rules over
// it, triggers an event and then compares the recorded reports with the entries still held back.
// The scene name, kill total and badge counts are read through callbacks into the fixture, so a
// test may change them after the rules exist. Badge counts arrive through a task, so tests that
// depend on them step the engine before checking.
class AchievementRulesTest : public LevelsManagerTest {
 protected:
  // A second call destroys the previous rules object, so a reference returned earlier dangles.
  AchievementRules& rules(LevelsManager& m) {
    AchievementRules::Sources s;
    s.levels = &m;
    s.totalEnemyKills = [this] { return totalKills; };
    s.levelsOfPackageWithBadge = [this](std::int32_t package) -> engine::Task<std::int32_t> {
      // Logged before the count is returned, so tests see which packages were asked for and in
      // what order. A package missing from the map counts as 0.
      asked.push_back(package);
      co_return badges[package];
    };
    s.games = [this] { return &games; };
    s.activeSceneName = [this] { return scene; };
    rules_ = std::make_unique<AchievementRules>(std::move(s));
    return *rules_;
  }
  void TearDown() override {
    // The rules keep a pointer to the manager and callbacks into this fixture, so they go before
    // the base class tears down.
    rules_.reset();
    LevelsManagerTest::TearDown();
  }

  FakeGamesService games;
  // Not the main menu, so by default partial progress is held back.
  std::string scene = "MainSceneMorn";
  int totalKills = 0;
  std::map<std::int32_t, std::int32_t> badges;
  std::vector<std::int32_t> asked;
  std::unique_ptr<AchievementRules> rules_;
};

TEST_F(AchievementRulesTest, ChaptersCompleteAtOnceAndPartialOnesWaitForTheMainMenu) {
  // The expected figures fit chapters of eight: 12 gives the first 8/8 = 100% and the second 4/8 =
  // 50%, and the fifth would come out negative.
  LevelsManager& m = start(40, 12);
  AchievementRules& r = rules(m);
  r.chapterAccomplished();
  EXPECT_EQ(games.reportsOf("ChapterOneAccomplished"), std::vector<float>{100.0f});
  EXPECT_TRUE(games.reportsOf("ChapterTwoAccomplished").empty());
  ASSERT_EQ(r.heldBack().size(), 4u);
  EXPECT_EQ(r.heldBack()[0].achievementId, "ChapterTwoAccomplished");

  // The callback's scene name stays the same throughout, so the name passed here is what releases
  // the entries.
  r.activeSceneChanged("MainSceneMorn");
  EXPECT_EQ(r.heldBack().size(), 4u);
  r.activeSceneChanged("MainMenu");
  EXPECT_TRUE(r.heldBack().empty());
  EXPECT_EQ(games.reportsOf("ChapterTwoAccomplished"), std::vector<float>{50.0f});
  // Chapters not reached yet go out clamped to 0.
  EXPECT_EQ(games.reportsOf("ChapterFiveAccomplished"), std::vector<float>{0.0f});
}

TEST_F(AchievementRulesTest, OneHeldBackEntryPerIdCarriesTheLatestProgress) {
  LevelsManager& m = start(40);
  AchievementRules& r = rules(m);
  r.report("UniqueEnemiesKilled2", 0.1f);
  r.report("UniqueEnemiesKilled1", 0.2f);
  // Replaces the 0.1 but keeps its place, so this id still goes out first.
  r.report("UniqueEnemiesKilled2", 0.3f);
  ASSERT_EQ(r.heldBack().size(), 2u);
  EXPECT_EQ(r.heldBack()[0].achievementId, "UniqueEnemiesKilled2");
  r.reportHeldBackNow();
  ASSERT_EQ(games.achievements.size(), 2u);
  EXPECT_EQ(games.achievements[0].first, "UniqueEnemiesKilled2");
  EXPECT_FLOAT_EQ(games.achievements[0].second, 30.0f);

  // Completion drops the held-back entry and is sent at once.
  r.report("FirstEnemyKilled", 0.5f);
  r.report("FirstEnemyKilled", 1.0f);
  EXPECT_TRUE(r.heldBack().empty());
  EXPECT_EQ(games.reportsOf("FirstEnemyKilled"), std::vector<float>{100.0f});
}

TEST_F(AchievementRulesTest, InTheMainMenuPartialProgressGoesOutAtOnce) {
  LevelsManager& m = start(40, 4);
  // No scene change is signalled; the rules learn the scene from the callback when they report.
  scene = "MainMenu";
  AchievementRules& r = rules(m);
  r.chapterAccomplished();
  EXPECT_TRUE(r.heldBack().empty());
  EXPECT_EQ(games.reportsOf("ChapterOneAccomplished"), std::vector<float>{50.0f});
}

TEST_F(AchievementRulesTest, CompletedOrUnknownAchievementsAreNotSentAgain) {
  LevelsManager& m = start(40);
  AchievementRules& r = rules(m);
  totalKills = 1;
  r.killsAccomplished();
  r.killsAccomplished();
  EXPECT_EQ(games.reportsOf("FirstEnemyKilled"), std::vector<float>{100.0f});
  r.report("NoSuchAchievement", 1.0f);
  EXPECT_TRUE(games.reportsOf("NoSuchAchievement").empty());
  // No kills yet: progress 0 is held back, not sent.
  games.percent["FirstEnemyKilled"] = 0;
  // The fake's percentage was reset as well, otherwise the achievement would still count as
  // completed.
  totalKills = 0;
  r.killsAccomplished();
  EXPECT_EQ(r.heldBack().size(), 1u);
}

TEST_F(AchievementRulesTest, LevelDoneReportsBadgesOfItsEpisodeAndTheKillCounts) {
  LevelsManager& m = start(40);
  m.setDone(level(1), 500, 101);
  AchievementRules& r = rules(m);
  badges = {{1, 8}, {2, 4}, {3, 0}, {4, 0}, {5, 0}};
  r.levelDone(1);
  // Lets the badge task finish; its report is not expected before this.
  step();
  EXPECT_EQ(asked, std::vector<std::int32_t>{1});
  EXPECT_EQ(games.reportsOf("ChapterOneAllResourceBadges"), std::vector<float>{100.0f});
  EXPECT_EQ(games.reportsOf("UniqueEnemiesKilled1"), std::vector<float>{100.0f});
  r.reportHeldBackNow();
  ASSERT_EQ(games.reportsOf("UniqueEnemiesKilled2").size(), 1u);
  // The 101 given to setDone yields 101/400 = 25.25%.
  EXPECT_FLOAT_EQ(games.reportsOf("UniqueEnemiesKilled2")[0], 25.25f);

  // Episodes without a badge achievement ask for no count; the kill rules still run.
  asked.clear();
  games.achievements.clear();
  // These lie just outside episodes 1 to 5. Both calls hold back the same id, which leaves one
  // entry.
  for (int episode : {0, 6}) r.levelDone(episode);
  step();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(r.heldBack().size(), 1u);  // UniqueEnemiesKilled2 again

  asked.clear();
  r.reportAllAchievements();
  step();
  EXPECT_EQ(asked, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

TEST(AchievementPercent, ClampedAndSnappedToWholeNumbers) {
  struct Case {
    float progress, percent;
  };
  // 0.999999 gives 99.9999, close enough to snap to 100, while 12.5 and 25.25 keep their
  // fractions.
  for (const Case c : {Case{0.999999f, 100.0f}, Case{0.125f, 12.5f}, Case{-1.0f, 0.0f}, Case{1.01f, 100.0f},
                       Case{0.2525f, 25.25f}, Case{0.500004f, 50.0f}})
    EXPECT_FLOAT_EQ(AchievementRules::percentOf(c.progress), c.percent) << c.progress;
}

}  // namespace
}  // namespace levelstest
