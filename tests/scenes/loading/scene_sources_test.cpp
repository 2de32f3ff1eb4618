/*
 * Tests how a scene is found and read before it is built: the rules for scene names, the cache of
 * file metadata, and the sources that supply the file bytes. The cache tests put files into a fake
 * source with an adjustable delay and ask through static calls, which need the cache component
 * made by makeCache(). The last test writes a real file under a resources folder and runs the
 * deserializer over it, counting its success and failure callbacks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/builtin_resources.h"

#include "scenes/loading/scene_name.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"
#include "tests/scenes/scene_test_support.h"

namespace scenetest {
namespace {

// Folders are allowed with single slashes between plain parts. Empty parts, leading or trailing
// slashes, dots, backslashes, colons and spaces are refused, which keeps a name from leaving its
// root folder. The path helper applies this too: it gives no path for a bad name and accepts a
// root with a trailing slash without doubling it.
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
  // The loader and its providers are assigned before the step, so the component has them when its
  // first frame runs. Requests made by the tests come after this call.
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
  // The delay keeps the source from answering before the second request is made, so both callers
  // wait for the same header.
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
  // The header is cached by now, so it comes back as the return value and the callback is not
  // used; third staying 0 checks that a caller is not answered twice.
  auto now = VtSceneMetaDataCache::getMetaData("L", [&](const std::string&, const std::optional<MetaData>&) { ++third; });
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(VtSceneMetaDataCache::valueOf(now, "KillableEnemies"), "3");
  EXPECT_EQ(third, 0);
}

TEST_F(MetaDataTest, UnreadableOrFailingSourcesCompleteWithNoMetadata) {
  data->files["Garbage"] = {1, 2, 3};
  // With this set, the fake source fails by throwing for an unknown file, a different path from
  // the unreadable bytes of Garbage. Both must still answer their callers, or those would wait
  // forever.
  data->throwOnMissing = true;
  makeCache();
  int called = 0;
  auto none = [&](const std::string&, const std::optional<MetaData>& m) {
    ++called;
    EXPECT_FALSE(m.has_value());
  };
  VtSceneMetaDataCache::getMetaData("Garbage", none);
  VtSceneMetaDataCache::getMetaData("Missing", none);  // the source throws
  // Without a callback the call returns a task instead. It asks for the same name as the request
  // above, so one failure has to complete both kinds of waiter.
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
  // An empty list and no value mean different things: the file was read and holds no metadata, as
  // opposed to the file could not be read.
  ASSERT_TRUE(awaited.result().has_value());
  EXPECT_TRUE(awaited.result()->empty());
}

TEST_F(MetaDataTest, TheResourcesAndAssetDatabaseSourcesBehindTheReader) {
  const std::filesystem::path res = dataDir() / "Res";
  std::filesystem::create_directories(res / "Project/SerializedScenes/Levels");
  SceneData d;
  d.sceneObjects.push_back(prefab("Crate", "FromResources"));
  const auto bytes = fileBytes(d);
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // the source opens the file.
  std::ofstream(res / "Project/SerializedScenes/Levels/L1.bytes", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  engine::BuiltinResources::global().setRoot(res);
  auto resources = std::make_shared<VtSceneDeserializerDataProvider_Resources>();
  // Runs one load for at most ten frames and returns whether it succeeded. The sum of 1 requires
  // exactly one of the two callbacks to be called, once; a load that never ends gives 0 and fails
  // here.
  auto run = [&](std::shared_ptr<AVtSceneDeserializerDataProvider> source, const std::string& name) {
    int done = 0, failed = 0;
    auto t = VtSceneDeserializer::deserializeAsync(name, source, templates, [&] { ++done; }, [&] { ++failed; });
    for (int i = 0; i < 10 && !t.isCompleted(); ++i) step();
    EXPECT_EQ(done + failed, 1);
    return done == 1;
  };
  EXPECT_TRUE(run(resources, "Levels/L1"));
  EXPECT_NE(VtSceneSerialization::getDeserializationRootObject()->transform().find("FromResources"), nullptr);
  EXPECT_LOGGED(log(), "[VtSceneDeserializerDataProvider_Resources]: Reading sceneData-file \"Levels/L1\" from path "
                       "\"Project/SerializedScenes/Levels/L1\"");
  // A missing file, a name with a parent folder in it and a source that is unavailable here end
  // alike, through the failure callback.
  EXPECT_FALSE(run(resources, "Levels/Missing"));
  EXPECT_FALSE(run(resources, "../Secret"));
  EXPECT_FALSE(run(std::make_shared<VtSceneDeserializerDataProvider_AssetDatabase>(), "Levels/L1"));
  EXPECT_LOGGED(log(), "Loading data from Asset-Database is not supported outside Host-Editor!");
}

}  // namespace
}  // namespace scenetest
