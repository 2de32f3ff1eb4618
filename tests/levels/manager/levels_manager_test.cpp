// The levels manager over a real "Levels" section: episodes of eight, what a won level
// records and announces, and the way into a level through the loading scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/lookup/top_down_services_provider.h"
#include "levels/manager/levels_manager.h"
#include "levels/progress/levels_profile.h"
#include "scenes/service/scene_deserializer.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

// Nine levels fill one episode and open a second: level 8 is "1-8" and level 9 is "2-1".
TEST_F(LevelsManagerTest, EpisodesHoldEightLevelsAndTheLastMayHoldFewer) {
  LevelsManager& m = start(9);
  ASSERT_EQ(m.levels().size(), 9u);
  EXPECT_EQ(m.levelPackagesCount(), 2);
  EXPECT_EQ(m.getLevelNumberPackageFormatted(level(8)), "1-8");
  EXPECT_EQ(m.getLevelNumberPackageFormatted(level(9)), "2-1");
  EXPECT_EQ(m.getPackageOfLevel(level(8)), 1);
  EXPECT_EQ(m.getPackageOfLevel(level(9)), 2);
  EXPECT_EQ(m.getLevelsOfPackage(1).size(), 8u);
  ASSERT_EQ(m.getLevelsOfPackage(2).size(), 1u);
  EXPECT_EQ(m.getLevelsOfPackage(2)[0], &level(9));
  // Episodes count from 1, so with two of them both 3 and 0 lie outside, and they give an empty
  // list instead of an error.
  EXPECT_TRUE(m.getLevelsOfPackage(3).empty());
  EXPECT_TRUE(m.getLevelsOfPackage(0).empty());
  EXPECT_TRUE(m.hasNextLevel(level(8)));
  EXPECT_EQ(m.nextLevel(level(8)), &level(9));
  EXPECT_FALSE(m.hasNextLevel(level(9)));
  EXPECT_EQ(m.nextLevel(level(9)), nullptr);
  EXPECT_EQ(m.selectedLevelPackage(), 1);
}

TEST_F(LevelsManagerTest, TheStartEpisodeFollowsTheHighestWonLevel) {
  struct Case {
    int levels, highest, episode;
  };
  // Nineteen levels make episodes of 8, 8 and 3. With 8 won, the next level is 9, in episode 2.
  // With all 19 won there is no next level and the last episode stays, as it does for 50, which is
  // beyond the table. An empty table gives episode 0.
  for (const Case c : {Case{19, 8, 2}, Case{19, 19, 3}, Case{19, 0, 1}, Case{0, 0, 0}, Case{19, 50, 3}}) {
    LevelsManager& m = start(c.levels, c.highest);
    EXPECT_EQ(m.selectedLevelPackage(), c.episode) << c.levels << " levels, highest " << c.highest;
    EXPECT_EQ(m.getLevelsOfSelectedPackage().empty(), c.episode == 0);
    // Each case builds its own profile and manager, so the previous ones are shut down first.
    reboot();
  }
}

TEST_F(LevelsManagerTest, SetDoneKeepsTheLowerCostAndTheHigherKills) {
  LevelsManager& m = start(10);
  EXPECT_FALSE(m.hasLevelResourcesHighscore(level(3)));
  m.setDone(level(3), 1000, 0);
  EXPECT_EQ(m.getLevelResourcesHighscore(level(3)), 1000);
  EXPECT_FALSE(m.hasLevelKills(level(3)));
  // Cost and kills are judged separately: 1200 does not beat 1000, yet the 4 kills of the same win
  // are kept. The next win is the reverse, with a better cost and fewer kills.
  m.setDone(level(3), 1200, 4);
  EXPECT_EQ(m.getLevelResourcesHighscore(level(3)), 1000);
  EXPECT_EQ(m.getLevelUniqueKills(level(3)), 4);
  m.setDone(level(3), 900, 2);
  EXPECT_EQ(m.getLevelResourcesHighscore(level(3)), 900);
  EXPECT_EQ(m.getLevelUniqueKills(level(3)), 4);
  // A first win at no cost is a real best.
  m.setDone(level(4), 0, 0);
  EXPECT_TRUE(m.hasLevelResourcesHighscore(level(4)));
  EXPECT_EQ(m.getLevelResourcesHighscore(level(4)), 0);
}

TEST_F(LevelsManagerTest, SetDoneRaisesTheHighestLevelOnlyAndAlwaysAnnouncesTheEpisode) {
  LevelsManager& m = start(10);
  std::vector<int> episodes;
  LevelsManager::LevelOfPackageDone.add([&](std::int32_t e) { episodes.push_back(e); });
  int nextChanged = 0;
  // Level 6 is the one that follows level 5, so winning level 5 must report a change on it,
  // exactly once.
  level(6).subscribeChanged(Vt::Essentials::DependencyChanged::function(
      &nextChanged, [](void* count, Vt::Essentials::IDependencyObject*) { ++*static_cast<int*>(count); }));
  m.setDone(level(5), 10, 0);
  EXPECT_EQ(m.highestSucceededLevel(), 5);
  EXPECT_EQ(nextChanged, 1);
  // A win below the highest level leaves that value at 5, but its episode is still announced,
  // which is the second 1 in the list below.
  m.setDone(level(3), 10, 0);
  EXPECT_EQ(m.highestSucceededLevel(), 5);
  m.setDone(level(9), 10, 0);
  EXPECT_EQ(episodes, (std::vector<int>{1, 1, 2}));
  // Level 1 was not won here. It counts as done because the highest won level, 9, lies above it.
  EXPECT_TRUE(m.isDone(level(1)));
  EXPECT_TRUE(m.isDone(level(9)));
  EXPECT_FALSE(m.isDone(level(10)));
}

TEST_F(LevelsManagerTest, EpisodeSumsCoverFinishedLevelsAndAllowHighscoresOnlyWhenAllAreWon) {
  LevelsManager& m = start(10);
  m.setDone(level(1), 100, 1);
  m.setDone(level(2), 50, 2);
  // Only two of the eight levels in episode 1 have a result.
  EXPECT_FALSE(m.packageHighscoreAllowed(1));
  EXPECT_EQ(m.getPackageResourcesHighscore(1), 150);
  EXPECT_EQ(m.getPackageUniqueKills(1), 3);
  // Ten levels make two episodes, so episode 3 is empty and has no unfinished level to forbid it.
  EXPECT_TRUE(m.packageHighscoreAllowed(3));
  m.setDone(level(9), 7, 0);
  m.setDone(level(10), 3, 5);
  EXPECT_TRUE(m.packageHighscoreAllowed(2));
  EXPECT_EQ(m.getPackageResourcesHighscore(2), 10);
  // The highest won level is now 10, but levels 3 to 8 have no result of their own, so the game
  // total is not allowed as a highscore. The sums still cover what was finished: 150 + 10 for cost
  // and 3 + 5 for kills.
  EXPECT_FALSE(m.gameHighscoreAllowed());
  EXPECT_EQ(m.getGameResourcesHighscore(), 160);
  EXPECT_EQ(m.getGameUniqueKills(), 8);
}

TEST_F(LevelsManagerTest, AStoredHighestLevelBeyondTheTableIsWarnedAboutAndKept) {
  LevelsManager& m = start(40, 50);
  // Winning level 40 does not lower the stored 50; it only brings up the warning.
  m.setDone(level(40), 1, 0);
  EXPECT_LOGGED(log(), "Invalid levelsProfile.HighestSucceededLevel: 50 ");
  EXPECT_EQ(m.highestSucceededLevel(), 50);
  reboot();
  LevelsManager& fresh = start(40);
  // The log may still hold the warning from the first half, so the count is compared instead of
  // expecting none.
  const int before = log().count("Invalid levelsProfile.HighestSucceededLevel");
  fresh.setDone(level(40), 1, 0);
  EXPECT_EQ(fresh.highestSucceededLevel(), 40);
  EXPECT_EQ(log().count("Invalid levelsProfile.HighestSucceededLevel"), before);
}

TEST_F(LevelsManagerTest, TheLevelSceneReadsTheLevelChosenThroughTheManager) {
  LevelsManager& m = start(3);
  EXPECT_FALSE(Vt::GameSDK::SceneDeserializer_Morn::selectedLevel().has_value());
  // The load is started without waiting for it; the frames below carry it through.
  engine::detach(m.loadNewLevel(level(2)));
  step(5);
  EXPECT_EQ(m.selectedLevel(), &level(2));
  EXPECT_EQ(Vt::GameSDK::SceneDeserializer_Morn::selectedLevel(), std::optional<std::string>("Level2"));
}

}  // namespace
}  // namespace levelstest
