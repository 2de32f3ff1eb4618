// Killable enemies and badges from the levels' header metadata, over a real levels manager
// and the metadata cache reading from memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "levels/statistics/level_badges.h"
#include "levels/statistics/level_statistics_text.h"
#include "levels/statistics/level_statistics_threshold_reached_visibility.h"
#include "levels/statistics/level_to_int_meta_binding.h"
#include "levels/widgets/level_root_binding.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "persistence/models/type_models.h"
#include "scenes/loading/prefabs_provider.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::LevelBadges;
using Vt::Serializer::MetaData;

// Tests put level headers into data with header(), then call makeCache() to create the cache that
// reads them, and use await() for answers that arrive some frames later.
class LevelBadgesTest : public LevelsManagerTest {
 protected:
  void SetUp() override {
    LevelsManagerTest::SetUp();
    // Clears the cache's static state, which would otherwise outlast a test and could answer with
    // its headers in the next one.
    Vt::Serializer::VtSceneMetaDataCache::resetStatics();
    data = std::make_shared<Vt::Serializer::VtSceneDeserializerDataProvider_Memory>();
  }
  // Stores an empty scene with the given metadata under the scene's name. A failed ASSERT leaves
  // only this helper, not the calling test, so that scene would then simply have no file.
  void header(const std::string& scene, MetaData meta) {
    std::vector<uint8_t> out;
    Vt::Serializer::SceneData empty;
    ASSERT_EQ(Vt::Serializer::ProtoBufModelsSerializer::serialize(Vt::Serializer::VtSerializerSerializer{}, &empty,
                                                                  &meta, false, out),
              Vt::Serializer::DeSerializationStatus::Success);
    data->files[scene] = out;
  }
  void makeCache() {
    auto& o = engine::SceneObject::create("Meta");
    auto& c = o.addComponent<Vt::Serializer::VtSceneMetaDataCache>();
    c.vtSceneLoader = std::make_shared<Vt::Serializer::VtSceneLoader>();
    // The loader shares the data object with the fixture, so files and delayFrames set there are
    // what the cache reads.
    c.vtSceneLoader->runtimeSceneDataProvider = data;
    c.vtSceneLoader->runtimePrefabsProvider = std::make_shared<Vt::Serializer::VtSceneDeserializerPrefabsProvider_Templates>();
    step();
  }
  template <class T>
  T await(engine::Task<T> t) {
    // Steps at most 20 frames, so a task that never completes fails the test instead of hanging
    // it. The check below is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    for (int i = 0; i < 20 && !t.isCompleted(); ++i) step();
    EXPECT_TRUE(t.isCompleted());
    return t.result();
  }

  std::shared_ptr<Vt::Serializer::VtSceneDeserializerDataProvider_Memory> data;
};

TEST_F(LevelBadgesTest, ABadgeNeedsAWinWithABestCostNotAboveTheThreshold) {
  LevelsManager& m = start(3);
  header("Level1", {{"BadgeThreshold", "1500"}});
  header("Level2", {{"BadgeThreshold", "1500"}});
  header("Level3", {{"KillableEnemies", "2"}});
  makeCache();
  // The threshold itself still earns the badge: 1500 is enough, 1501 is one too many.
  m.setDone(level(1), 1500, 0);
  m.setDone(level(2), 1501, 0);
  EXPECT_TRUE(await(LevelBadges::levelBadgeUnlocked(&m, &level(1))));
  EXPECT_FALSE(await(LevelBadges::levelBadgeUnlocked(&m, &level(2))));
  // A header without the key gives -1. Level3 is then won at a cost of 1, which would pass any
  // ordinary threshold, so the refusal comes from the missing one.
  EXPECT_EQ(await(LevelBadges::levelBadgeThreshold("Level3")), -1);
  m.setDone(level(3), 1, 0);
  EXPECT_FALSE(await(LevelBadges::levelBadgeUnlocked(&m, &level(3))));  // no threshold, no badge
}

TEST_F(LevelBadgesTest, ALevelDoneOnlyByAHigherWinHasNoBadge) {
  LevelsManager& m = start(8);
  for (int n = 1; n <= 8; ++n) header("Level" + std::to_string(n), {{"BadgeThreshold", "1000"}});
  makeCache();
  // Winning level 8 makes level 1 count as done, but level 1 has no best cost of its own. The
  // badge needs that cost, so the episode has one badge, from level 8 with 900 against 1000.
  m.setDone(level(8), 900, 0);
  ASSERT_TRUE(m.isDone(level(1)));
  EXPECT_FALSE(await(LevelBadges::levelBadgeUnlocked(&m, &level(1))));
  EXPECT_EQ(await(LevelBadges::levelsOfPackageWithBadgeAmount(&m, 1)), 1);
}

TEST_F(LevelBadgesTest, SevenBadgesOfEightAreNotAllBadges) {
  LevelsManager& m = start(9);
  for (int n = 1; n <= 9; ++n) header("Level" + std::to_string(n), {{"BadgeThreshold", "1000"}});
  // Headers arrive two frames late, so the counts have to wait for them.
  data->delayFrames = 2;
  makeCache();
  for (int n = 1; n <= 7; ++n) m.setDone(level(n), 500, 0);
  m.setDone(level(8), 2000, 0);
  // Level 9 earns a badge but belongs to episode 2. Episode 1 must still count 7, with level 8
  // missing at 2000 against 1000.
  m.setDone(level(9), 500, 0);
  EXPECT_EQ(await(LevelBadges::levelsOfPackageWithBadgeAmount(&m, 1)), 7);
  EXPECT_FALSE(await(LevelBadges::allBadgesOfPackageUnlocked(&m, 1)));
  // A cheaper second win replaces the best cost of 2000, and 1000 just meets the threshold.
  m.setDone(level(8), 1000, 0);
  EXPECT_TRUE(await(LevelBadges::allBadgesOfPackageUnlocked(&m, 1)));
  // An episode of one level never has all badges.
  EXPECT_FALSE(await(LevelBadges::allBadgesOfPackageUnlocked(&m, 2)));
}

TEST_F(LevelBadgesTest, AvailableKillsAreZeroUntilTheHeaderArrivesAndNeverNegative) {
  LevelsManager& m = start(4);
  header("Level1", {{"KillableEnemies", "5"}});
  header("Level2", {{"KillableEnemies", "-3"}});
  header("Level3", {{"KillableEnemies", "many"}});
  data->delayFrames = 2;
  makeCache();
  // This call cannot wait for the header, so it answers 0 for now and gives the real 5 once the
  // header is there.
  EXPECT_EQ(LevelBadges::levelAvailableKills(m, level(1)), 0);
  step(5);
  EXPECT_EQ(LevelBadges::levelAvailableKills(m, level(1)), 5);
  EXPECT_EQ(LevelBadges::levelAvailableKills(m, level(2)), 0);
  EXPECT_EQ(LevelBadges::packageAvailableKills(m, 1), 5);  // Level4 has no file: 0
  step(5);
  // After the further steps the sum is 5 + 0 + 0 + 0. Had -3 been counted as it stands the total
  // would be 2, and the text "many" counts as 0 and is logged.
  EXPECT_EQ(LevelBadges::gameAvailableKills(m), 5);
  EXPECT_LOGGED(log(), "[LevelBadges] Metadata \"KillableEnemies\" is not a whole number: \"many\"");
}

TEST_F(LevelBadgesTest, AMetaBindingAnswersMinusOneUntilTheHeaderArrivesThenTheValue) {
  start(2);
  header("Level1", {{"BadgeThreshold", "700"}});
  header("Level2", {{"KillableEnemies", "4"}});
  data->delayFrames = 2;
  makeCache();
  auto& o = engine::SceneObject::create("Bindings", &runServices->transform());
  o.setActive(false);
  auto& levelBinding = o.addComponent<Vt::GameSDK::Levels::LevelRootBinding>();
  levelBinding.setInjectName("ShownLevel");
  auto& meta = o.addComponent<Vt::GameSDK::Levels::LevelToIntMetaBinding>();
  // The same name as the inject name above ties this binding to the level binding, so setting a
  // level there reaches it.
  meta.sourceName = "ShownLevel";
  meta.metaKey = "BadgeThreshold";
  o.setActive(true);
  step(2);
  levelBinding.setImmediate(&level(1));
  EXPECT_EQ(meta.data(), -1);
  step(5);  // no further trigger than the header's arrival
  EXPECT_EQ(meta.data(), 700);
  levelBinding.setImmediate(&level(2));
  step(5);
  EXPECT_EQ(meta.data(), -1);  // the key is absent there
  // A blank key gives -1 even though Level1's header has already been read and holds 700 under the
  // real key.
  meta.metaKey = " ";
  levelBinding.setImmediate(&level(1));
  EXPECT_EQ(meta.data(), -1);
}

TEST_F(LevelBadgesTest, StatisticTextsPerTypeAndContext) {
  using Text = Vt::GameSDK::Levels::LevelStatisticsText;
  using T = Text::TypeEnum;
  using C = Text::ContextEnum;
  LevelsManager& m = start(9);
  header("Level1", {{"KillableEnemies", "5"}});
  header("Level9", {{"KillableEnemies", "2"}});
  makeCache();
  m.setDone(level(1), 400, 7);
  m.setDone(level(9), 300, 1);
  (void)LevelBadges::gameAvailableKills(m);
  // The call above is made only to request the headers. The steps let them arrive, because the
  // texts below are built at once and would otherwise show 0 available kills.
  step(3);
  Text::Inputs in;
  in.levels = &m;
  in.runKills = 7;
  in.currentCosts = 250;
  in.killable = 5;
  in.level = &level(1);
  // The episode is 2 while the level lies in episode 1, so a text that mixed up the two contexts
  // would show the wrong numbers.
  in.episode = 2;
  struct Case {
    T type;
    C context;
    const char* text;
  };
  // The current run caps kills at the killable count, 7 of 5 giving "5/5", while the best result
  // is shown uncapped as "7/5". The game adds both levels: 7 + 1 kills of 5 + 2. An unknown type
  // gives "0", an unknown context an empty text.
  for (const Case c : {Case{T::Kills, C::LevelCurrent, "7"}, Case{T::ResourcesSpent, C::LevelCurrent, "250"},
                       Case{T::KillsAndAvailableKills, C::LevelCurrent, "5/5"}, Case{T::Kills, C::LevelBest, "7"},
                       Case{T::ResourcesSpent, C::LevelBest, "400"}, Case{T::KillsAndAvailableKills, C::LevelBest, "7/5"},
                       Case{T::Kills, C::Episode, "1"}, Case{T::ResourcesSpent, C::Episode, "300"},
                       Case{T::KillsAndAvailableKills, C::Episode, "1/2"}, Case{T::Kills, C::Game, "8"},
                       Case{T::KillsAndAvailableKills, C::Game, "8/7"}, Case{static_cast<T>(9), C::Game, "0"},
                       Case{T::Kills, static_cast<C>(9), ""}})
    EXPECT_EQ(Text::textFor(c.type, c.context, in), c.text)
        << static_cast<int>(c.type) << " " << static_cast<int>(c.context);
  // Unbound level: zeros.
  in.level = nullptr;
  EXPECT_EQ(Text::textFor(T::KillsAndAvailableKills, C::LevelBest, in), "0/0");
  EXPECT_EQ(Text::textFor(T::ResourcesSpent, C::LevelBest, in), "0");
}

TEST_F(LevelBadgesTest, ThresholdRulesForKillsAndCosts) {
  using V = Vt::GameSDK::Levels::LevelStatisticsThresholdReachedVisibility;
  using T = V::TypeEnum;
  using C = V::ContextEnum;
  LevelsManager& m = start(9);
  m.setDone(level(1), 400, 7);
  V::Inputs in;
  in.levels = &m;
  in.runKills = 3;
  in.currentCosts = 500;
  in.level = &level(2);  // no best cost: 0
  in.episode = 1;
  struct Case {
    T type;
    C context;
    std::optional<int> threshold;
    bool shown;
  };
  // Kills must be at least the threshold and costs at most: 3 reaches 3 but not 4, and 500 passes
  // 500 but not 499. A negative or absent threshold hides the object, whatever the values are.
  for (const Case c : {Case{T::Kills, C::LevelCurrent, 3, true}, Case{T::Kills, C::LevelCurrent, 4, false},
                       Case{T::ResourcesSpent, C::LevelCurrent, 500, true}, Case{T::ResourcesSpent, C::LevelCurrent, 499, false},
                       Case{T::ResourcesSpent, C::LevelBest, 0, true}, Case{T::Kills, C::Episode, 7, true},
                       Case{T::ResourcesSpent, C::Game, 399, false}, Case{T::Kills, C::LevelCurrent, -1, false},
                       Case{T::Kills, C::LevelCurrent, std::nullopt, false}, Case{T::BadgeCollected, C::Game, 0, false}})
    EXPECT_EQ(V::reached(c.type, c.context, {in.levels, c.threshold, in.runKills, in.currentCosts, in.level, in.episode}),
              c.shown)
        << static_cast<int>(c.type) << " " << static_cast<int>(c.context) << " " << c.threshold.value_or(-99);
  in.level = nullptr;
  // An unbound level read as cost 0 would pass 1000 easily, as level 2 did with 0 above, so only
  // the check for a missing level can hide it.
  in.threshold = 1000;
  EXPECT_FALSE(V::reached(T::ResourcesSpent, C::LevelBest, in));  // unbound level: hidden
}

}  // namespace
}  // namespace levelstest
