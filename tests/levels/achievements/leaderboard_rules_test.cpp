// Leaderboard rule over a real levels manager: a board only once every level of it has a
// best cost; the overall board only once the whole table has.
#include <gtest/gtest.h>

#include "levels/leaderboards/leaderboard_rules.h"
#include "tests/levels/achievements/fake_games_service.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::LeaderboardRules;

class LeaderboardRulesTest : public LevelsManagerTest {
 protected:
  // The rules reach this object through a callback that returns its address. Its scores pile up
  // over the whole test and are not cleared between reports, so the checks read them by index or
  // from the back.
  FakeGamesService games;
};

TEST_F(LeaderboardRulesTest, AnEpisodeBoardOnceAllItsLevelsHaveABestCost) {
  LevelsManager& m = start(24);
  LeaderboardRules r(&m, [this] { return &games; });
  r.reportAllLeaderboards();
  EXPECT_TRUE(games.scores.empty());

  // Costs seven of the eight levels of episode 2, 9 to 15. The board has to stay silent until
  // level 16 has a cost too; then the sum is 900 + 1000 + ... + 1500 = 8400, plus 1000, which
  // makes 9400.
  for (int n = 9; n <= 15; ++n) m.setDone(level(n), 100 * n, 0);
  r.levelDone(2);
  EXPECT_TRUE(games.scores.empty());
  m.setDone(level(16), 1000, 0);
  r.levelDone(2);
  ASSERT_EQ(games.scores.size(), 1u);
  EXPECT_EQ(games.scores[0].first, "LowestResourceOverallE2");
  EXPECT_EQ(games.scores[0].second, 100 * (9 + 10 + 11 + 12 + 13 + 14 + 15) + 1000);

  // A lower cost lowers the sum.
  m.setDone(level(16), 400, 0);
  // Level 16 drops from 1000 to 400, so the new report is 9400 - 600 = 8800. It is appended after
  // the old one.
  r.levelDone(2);
  EXPECT_EQ(games.scores.back().second, games.scores[0].second - 600);
}

TEST_F(LeaderboardRulesTest, TheOverallBoardNeedsTheWholeTable) {
  // Nine levels fill episode 1 and put a single level into episode 2. An episode cut short by the
  // table counts as complete with the levels it has: 8 * 10 = 80, 1 * 10 = 10, and 90 overall.
  LevelsManager& m = start(9);
  LeaderboardRules r(&m, [this] { return &games; });
  for (int n = 1; n <= 9; ++n) m.setDone(level(n), 10, 0);
  r.reportAllLeaderboards();
  ASSERT_EQ(games.scores.size(), 3u);
  EXPECT_EQ(games.scores[0], (std::pair<std::string, std::int64_t>{"LowestResourceOverallE1", 80}));
  EXPECT_EQ(games.scores[1], (std::pair<std::string, std::int64_t>{"LowestResourceOverallE2", 10}));
  EXPECT_EQ(games.scores[2], (std::pair<std::string, std::int64_t>{"LowestResourceOverall", 90}));
}

TEST_F(LeaderboardRulesTest, EpisodesBeyondTheTableReportNothing) {
  // With no levels, "every level has a cost" would hold trivially. An empty episode or table must
  // still report nothing.
  LevelsManager& m = start(0);
  LeaderboardRules r(&m, [this] { return &games; });
  r.reportAllLeaderboards();
  EXPECT_TRUE(games.scores.empty());
}

TEST(LeaderboardIds, EpisodesOneToFiveHaveABoard) {
  EXPECT_EQ(LeaderboardRules::leaderboardIdOfPackage(1), "LowestResourceOverallE1");
  EXPECT_EQ(LeaderboardRules::leaderboardIdOfPackage(5), "LowestResourceOverallE5");
  // Numbers on either side of the range 1 to 5 give an empty id instead of failing.
  EXPECT_EQ(LeaderboardRules::leaderboardIdOfPackage(6), "");
  EXPECT_EQ(LeaderboardRules::leaderboardIdOfPackage(0), "");
}

}  // namespace
}  // namespace levelstest
