/*
 * Loads assets through AssetLoader_AssetBundle from a small bundle folder that the fixture writes
 * to disk before each test. Loads are tasks that finish over several frames, so a test starts one,
 * steps the application until it completes and then reads the result, the log and the number of
 * known bundles. A missing asset gives a null result, whereas a missing or refused bundle makes
 * result() throw. The preloader and the web request awaiter are covered at the end.
 */
#include "core/app/asset_loader_asset_bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/app/asset_bundle_preloader.h"
#include "core/app/host_web_request_awaiter.h"
#include "engine/assets/text_asset.h"
#include "engine/loop/application.h"
#include "tests/core/app/app_test_support.h"

namespace Vt::Essentials {
namespace {

namespace fs = std::filesystem;

class AssetLoaderTest : public coretest::CoreAppTest {
 protected:
  void SetUp() override {
    CoreAppTest::SetUp();
    streaming = dataDir() / "streaming";
    // The loader looks for each bundle as a folder of its own name under Project/AssetBundles in
    // the streaming directory.
    const fs::path bundle = streaming / "Project" / "AssetBundles" / "serializedscenesdata";
    fs::create_directories(bundle);
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete before a load can read them.
    std::ofstream(bundle / "bundle.json")
        << R"({"assets": {"Level1": {"type": "Text", "file": "level1.txt"}}})";
    std::ofstream(bundle / "level1.txt") << "scene bytes";
    engine::Application::setStreamingAssetsDir(streaming.string());
  }

  // Runs a task to its end, a frame at a time.
  template <class T>
  std::shared_ptr<T> run(engine::Task<std::shared_ptr<T>>& task, int maxFrames = 20) {
    // For loads expected to end normally. result() throws for a failed load, so the tests of
    // failures step by themselves and wrap that call.
    app().stepUntil([&] { return task.isCompleted(); }, maxFrames);
    EXPECT_TRUE(task.isCompleted());
    return task.result();
  }

  fs::path streaming;
};

TEST_F(AssetLoaderTest, TwoRequestsInOneFrameShareOneBundleLoad) {
  auto a = AssetLoader_AssetBundle::load<engine::TextAsset>("serializedscenesdata", "Level1");
  // Requested before any frame has run, while the first load is still open; it has to join that
  // load, hence a single "Started" line.
  auto b = AssetLoader_AssetBundle::load<engine::TextAsset>("serializedscenesdata", "Level1");
  auto ta = run(a);
  auto tb = run(b);
  ASSERT_TRUE(ta);
  EXPECT_EQ(ta->text(), "scene bytes");
  // Compares pointers: both requests get the same asset object, not two copies with equal text.
  EXPECT_EQ(ta, tb);
  EXPECT_EQ(log().count("[AssetLoader_AssetBundle]: Started Loading Asset-Bundle: serializedscenesdata"), 1);
  EXPECT_EQ(log().count("[AssetLoader_AssetBundle]: Loading Asset-Bundle serializedscenesdata done!"), 1);
  EXPECT_EQ(AssetLoader_AssetBundle::bundleCount(), 1u);
}

TEST_F(AssetLoaderTest, EmptyAssetNameOnlyLoadsTheBundle) {
  // A name made only of blanks counts as empty: the bundle is loaded, the result is null and no
  // error is logged.
  auto t = AssetLoader_AssetBundle::load<engine::Asset>("serializedscenesdata", "  ");
  EXPECT_EQ(run(t), nullptr);
  EXPECT_EQ(AssetLoader_AssetBundle::bundleCount(), 1u);
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 0) << log().dump();
}

TEST_F(AssetLoaderTest, MissingAssetNamesBundleAndAsset) {
  auto t = AssetLoader_AssetBundle::load<engine::TextAsset>("serializedscenesdata", "Level9");
  EXPECT_EQ(run(t), nullptr);
  EXPECT_LOGGED(log(), "[AssetLoader_AssetBundle_Bundle \"serializedscenesdata\"]: Object not found in bundle: Level9");
}

TEST_F(AssetLoaderTest, MissingBundleWarnsOnceAndLaterRequestsFailAtOnce) {
  auto first = AssetLoader_AssetBundle::load<engine::TextAsset>("nosuchbundle", "X");
  app().stepUntil([&] { return first.isCompleted(); }, 20);
  ASSERT_TRUE(first.isCompleted());
  EXPECT_THROW(first.result(), engine::InvalidOperationError);
  EXPECT_EQ(log().count("[AssetLoader_AssetBundle]: Loading Bundle nosuchbundle failed!", engine::LogType::Warning), 1);

  // Asks for a different asset, yet the bundle's failure is remembered. The task fails within one
  // step and the "Started" count stays at 1.
  auto again = AssetLoader_AssetBundle::load<engine::TextAsset>("nosuchbundle", "Y");
  step(1);
  ASSERT_TRUE(again.isCompleted()) << "no new load is started";
  EXPECT_THROW(again.result(), engine::InvalidOperationError);
  EXPECT_EQ(log().count("Started Loading Asset-Bundle: nosuchbundle"), 1);
}

TEST_F(AssetLoaderTest, BundleNamesThatLeaveTheFolderAreRefused) {
  // Covers a parent step, both kinds of separator and a bare "..". Each is refused before a load
  // begins, so no "Started" line may appear.
  for (const char* bad : {"../serializedscenesdata", "sub/dir", "a\\b", ".."}) {
    auto t = AssetLoader_AssetBundle::load<engine::TextAsset>(bad, "Level1");
    app().stepUntil([&] { return t.isCompleted(); }, 20);
    ASSERT_TRUE(t.isCompleted()) << bad;
    EXPECT_THROW(t.result(), engine::InvalidOperationError) << bad;
    EXPECT_LOGGED(log(), std::string("[AssetLoader_AssetBundle]: Refused bundle name ") + bad);
  }
  EXPECT_EQ(log().count("Started Loading Asset-Bundle"), 0);
}

TEST_F(AssetLoaderTest, PreloaderStartsEveryListedBundleWhenItsSceneStarts) {
  make<AssetBundlePreloader>("Preloader", [](AssetBundlePreloader& p) {
    p.assetBundles = {"serializedscenesdata", "nosuchbundle"};
  });
  step(5);
  // The failed bundle keeps its entry too, so the count is 2 although only one has loaded.
  EXPECT_EQ(AssetLoader_AssetBundle::bundleCount(), 2u);
  EXPECT_LOGGED(log(), "Loading Asset-Bundle serializedscenesdata done!");
  EXPECT_LOGGED(log(), "Loading Bundle nosuchbundle failed!");
}

TEST_F(AssetLoaderTest, WebRequestAwaiterCallsTheLatestContinuation) {
  auto op = std::make_shared<engine::AsyncOperation>();
  HostWebRequestAwaiter awaiter(op);
  int first = 0, second = 0;
  awaiter.onCompleted([&] { ++first; });
  // Replaces the first continuation instead of joining it, so completing the operation raises only
  // the second counter.
  awaiter.onCompleted([&] { ++second; });
  EXPECT_FALSE(awaiter.isCompleted());
  op->complete();
  EXPECT_TRUE(awaiter.isCompleted());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace Vt::Essentials
