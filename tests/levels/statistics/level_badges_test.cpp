// Killable enemies and badges from the levels' header metadata, over a real levels manager
// and the metadata cache reading from memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "levels/statistics/level_badges.h"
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

class LevelBadgesTest : public LevelsManagerTest {
 protected:
  void SetUp() override {
    LevelsManagerTest::SetUp();
    Vt::Serializer::VtSceneMetaDataCache::resetStatics();
    data = std::make_shared<Vt::Serializer::VtSceneDeserializerDataProvider_Memory>();
  }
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
    c.vtSceneLoader->runtimeSceneDataProvider = data;
    c.vtSceneLoader->runtimePrefabsProvider = std::make_shared<Vt::Serializer::VtSceneDeserializerPrefabsProvider_Templates>();
    step();
  }
  template <class T>
  T await(engine::Task<T> t) {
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
  m.setDone(level(1), 1500, 0);
  m.setDone(level(2), 1501, 0);
  EXPECT_TRUE(await(LevelBadges::levelBadgeUnlocked(&m, &level(1))));
  EXPECT_FALSE(await(LevelBadges::levelBadgeUnlocked(&m, &level(2))));
  EXPECT_EQ(await(LevelBadges::levelBadgeThreshold("Level3")), -1);
  m.setDone(level(3), 1, 0);
  EXPECT_FALSE(await(LevelBadges::levelBadgeUnlocked(&m, &level(3))));  // no threshold, no badge
}

TEST_F(LevelBadgesTest, ALevelDoneOnlyByAHigherWinHasNoBadge) {
  LevelsManager& m = start(8);
  for (int n = 1; n <= 8; ++n) header("Level" + std::to_string(n), {{"BadgeThreshold", "1000"}});
  makeCache();
  m.setDone(level(8), 900, 0);
  ASSERT_TRUE(m.isDone(level(1)));
  EXPECT_FALSE(await(LevelBadges::levelBadgeUnlocked(&m, &level(1))));
  EXPECT_EQ(await(LevelBadges::levelsOfPackageWithBadgeAmount(&m, 1)), 1);
}

TEST_F(LevelBadgesTest, SevenBadgesOfEightAreNotAllBadges) {
  LevelsManager& m = start(9);
  for (int n = 1; n <= 9; ++n) header("Level" + std::to_string(n), {{"BadgeThreshold", "1000"}});
  data->delayFrames = 2;
  makeCache();
  for (int n = 1; n <= 7; ++n) m.setDone(level(n), 500, 0);
  m.setDone(level(8), 2000, 0);
  m.setDone(level(9), 500, 0);
  EXPECT_EQ(await(LevelBadges::levelsOfPackageWithBadgeAmount(&m, 1)), 7);
  EXPECT_FALSE(await(LevelBadges::allBadgesOfPackageUnlocked(&m, 1)));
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
  EXPECT_EQ(LevelBadges::levelAvailableKills(m, level(1)), 0);
  step(5);
  EXPECT_EQ(LevelBadges::levelAvailableKills(m, level(1)), 5);
  EXPECT_EQ(LevelBadges::levelAvailableKills(m, level(2)), 0);
  EXPECT_EQ(LevelBadges::packageAvailableKills(m, 1), 5);  // Level4 has no file: 0
  step(5);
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
  meta.metaKey = " ";
  levelBinding.setImmediate(&level(1));
  EXPECT_EQ(meta.data(), -1);
}

}  // namespace
}  // namespace levelstest
