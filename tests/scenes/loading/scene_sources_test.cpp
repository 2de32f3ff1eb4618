#include <gtest/gtest.h>

#include "scenes/loading/scene_name.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"
#include "tests/scenes/scene_test_support.h"

namespace scenetest {
namespace {

TEST(SceneName, OnlyPlainNamesInFoldersAreAccepted) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"Sandbox_01", true},  {"Levels/Level_01", true}, {"a-b", true},        {"", false},
               {"../x", false},       {"a/../b", false},         {"/abs", false},      {"a//b", false},
               {"a/", false},         {"C:level", false},        {"a\\b", false},      {"a.b", false},
               {"..", false},         {"a b", false}};
  for (const Case& c : cases) EXPECT_EQ(isValidSceneName(c.name), c.ok) << c.name;
  EXPECT_FALSE(sceneFilePath("/tmp/root", "../etc/passwd", "bytes").has_value());
  EXPECT_EQ(sceneFilePath("/tmp/root/", "Levels/L1", "bytes")->string(), "/tmp/root/Levels/L1.bytes");
}

class MetaDataTest : public SceneFileTest {
 protected:
  VtSceneMetaDataCache& makeCache() {
    auto& o = engine::SceneObject::create("Meta");
    auto& c = o.addComponent<VtSceneMetaDataCache>();
    c.vtSceneLoader = std::make_shared<VtSceneLoader>();
    c.vtSceneLoader->runtimeSceneDataProvider = data;
    c.vtSceneLoader->runtimePrefabsProvider = templates;
    step();
    return c;
  }
};

TEST_F(MetaDataTest, CallersWaitingForAHeaderAreCalledOnceAndLaterCallersGetItAtOnce) {
  MetaData meta{{"KillableEnemies", "3"}, {"BadgeThreshold", "900"}};
  data->files["L"] = fileBytes(SceneData{}, &meta, true);
  data->delayFrames = 2;
  makeCache();
  int first = 0, second = 0, third = 0;
  EXPECT_FALSE(VtSceneMetaDataCache::getMetaData("L", [&](const std::string&, const std::optional<MetaData>& m) {
                 ++first;
                 EXPECT_EQ(VtSceneMetaDataCache::valueOf(m, "BadgeThreshold"), "900");
               }).has_value());
  EXPECT_FALSE(VtSceneMetaDataCache::getMetaData("L", [&](const std::string&, const std::optional<MetaData>&) { ++second; })
                   .has_value());
  step(4);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  auto now = VtSceneMetaDataCache::getMetaData("L", [&](const std::string&, const std::optional<MetaData>&) { ++third; });
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(VtSceneMetaDataCache::valueOf(now, "KillableEnemies"), "3");
  EXPECT_EQ(third, 0);
}

TEST_F(MetaDataTest, UnreadableOrFailingSourcesCompleteWithNoMetadata) {
  data->files["Garbage"] = {1, 2, 3};
  data->throwOnMissing = true;
  makeCache();
  int called = 0;
  auto none = [&](const std::string&, const std::optional<MetaData>& m) {
    ++called;
    EXPECT_FALSE(m.has_value());
  };
  VtSceneMetaDataCache::getMetaData("Garbage", none);
  VtSceneMetaDataCache::getMetaData("Missing", none);  // the source throws
  engine::Task<std::optional<MetaData>> awaited = VtSceneMetaDataCache::getMetaData(std::string("Missing"));
  step(3);
  EXPECT_EQ(called, 2);
  ASSERT_TRUE(awaited.isCompleted());
  EXPECT_FALSE(awaited.result().has_value());
  EXPECT_LOGGED(log(), "[SceneDataStorage] Deserializing scene meta-data failed!");
}

TEST_F(MetaDataTest, AHeaderWithoutMetadataReadsAsAnEmptyList) {
  data->files["Plain"] = fileBytes(SceneData{});
  makeCache();
  auto awaited = VtSceneMetaDataCache::getMetaData(std::string("Plain"));
  step(2);
  ASSERT_TRUE(awaited.isCompleted());
  ASSERT_TRUE(awaited.result().has_value());
  EXPECT_TRUE(awaited.result()->empty());
}

}  // namespace
}  // namespace scenetest
