/*
 * Exercises loading of assets from a bundle folder and from a resources folder, both directly and
 * through async requests. SetUp writes a bundle whose manifest mixes good, missing and rejected
 * entries, and the tests compare the loaded objects and the number of log lines with it. Async
 * requests finish through the main thread queue, so tests drive that queue by hand with
 * beginFrame() and drain(). The queue and the template resolver are global state and have to be
 * reset between tests.
 */
#include "engine/assets/asset_bundle.h"
#include "engine/assets/builtin_resources.h"
#include "engine/async/main_thread_queue.h"
#include "test_support.h"

namespace {

using engine::AssetBundle;
using engine::TextAsset;

// What the object model would hand back for a template entry.
struct FakeTemplate : engine::Asset {
  using Asset::Asset;
  // Holds the template id passed to the resolver, so a test can tell it from the asset name.
  std::string id;
};

class BundleTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The queue is shared by the whole process, so work left by an earlier test is dropped before
    // this one starts its clock at 0.
    engine::MainThreadQueue::main().reset();
    folder_ = *AssetBundle::folderFor(dir_, "serializedscenesdata");
    // Six entries, of which four survive opening. Escape leads out of the bundle folder and NoType
    // cannot be matched to a loader. Missing is well formed and fails only when it is loaded.
    writeFile(folder_ / "bundle.json", R"({"assets": {
      "Level01": {"type": "Text", "file": "levels/Level01.txt"},
      "Blob": {"type": "Bytes", "file": "blob.bin"},
      "Door.prefab": {"type": "Template", "template": "Door"},
      "Missing": {"type": "Text", "file": "nothere.txt"},
      "Escape": {"type": "Text", "file": "../../secret.txt"},
      "NoType": {"file": "blob.bin"}
    }})");
    // Starts with a UTF-8 byte order mark, which text() must leave out.
    writeFile(folder_ / "levels" / "Level01.txt", "\xEF\xBB\xBFrow1\nrow2");
    // The length is given because the first byte is NUL and would otherwise end the string at
    // once.
    writeFile(folder_ / "blob.bin", std::string("\x00\x01\x02", 3));
  }
  void TearDown() override {
    engine::MainThreadQueue::main().reset();
    TempDirTest::TearDown();
  }
  // A frame of the loop as far as the queue is concerned: requests made between
  // beginFrame and the drain belong to that frame.
  void beginFrame() {
    // Time only moves here, by one sixtieth of a second, and drain() reuses the same value. That
    // lets a test place a request inside a chosen frame.
    now_ += 1.0 / 60.0;
    engine::MainThreadQueue::main().beginFrame(now_);
  }
  void drain() { engine::MainThreadQueue::main().drain(now_); }
  void frame() {
    beginFrame();
    drain();
  }
  std::filesystem::path folder_;
  double now_ = 0.0;
};

TEST_F(BundleTest, OpensOurFolderFormatAndLoadsTextAndBytes) {
  EXPECT_EQ(folder_, dir_ / "Project" / "AssetBundles" / "serializedscenesdata");
  auto bundle = AssetBundle::open(folder_);
  ASSERT_NE(bundle, nullptr);
  // The name comes from the folder, not from the manifest.
  EXPECT_EQ(bundle->name(), "serializedscenesdata");
  // The entry pointing outside the bundle and the one without a type are dropped with a log line.
  EXPECT_EQ(bundle->assetNames(), (std::vector<std::string>{"Blob", "Door.prefab", "Level01", "Missing"}));
  EXPECT_EQ(countLogs(engine::LogType::Error, "Skipped entry"), 2);

  auto level = bundle->load<TextAsset>("Level01");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->name, "Level01");
  EXPECT_EQ(level->text(), "row1\nrow2");
  EXPECT_EQ(bundle->load<TextAsset>("Level01"), level);  // same object while open
  auto blob = bundle->load<TextAsset>("Blob");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->bytes, (std::vector<std::uint8_t>{0, 1, 2}));

  EXPECT_EQ(bundle->load<TextAsset>("NotInBundle"), nullptr);
  EXPECT_EQ(bundle->load<TextAsset>("Missing"), nullptr);
  // This count is taken before loadAll(), which goes over the entries again.
  EXPECT_EQ(countLogs(engine::LogType::Error, "Could not read"), 1);
  EXPECT_EQ(bundle->load<FakeTemplate>("Level01"), nullptr);  // wrong type
  EXPECT_EQ(bundle->load<TextAsset>("Door.prefab"), nullptr);  // no resolver yet
  EXPECT_EQ(countLogs(engine::LogType::Error, "No loader"), 1);
  // Level01 and Blob load. Missing has no file and Door.prefab no resolver, so both are left out
  // instead of failing the whole call.
  EXPECT_EQ(bundle->loadAll<TextAsset>().size(), 2u);

  bundle->close(true);
  // A closed bundle answers null even for an asset it has handed out before.
  EXPECT_EQ(bundle->load<TextAsset>("Level01"), nullptr);
  EXPECT_NE(level->text(), "");  // a holder keeps its asset
}

TEST_F(BundleTest, TemplateEntriesGoThroughTheResolver) {
  std::vector<std::string> asked;
  // The resolver refers to a local of this test, so it must be gone before the test returns. The
  // resetAll() call below takes care of that.
  AssetBundle::setTemplateResolver([&](const std::string& id, const std::string& name) {
    asked.push_back(id + "|" + name);
    auto t = std::make_shared<FakeTemplate>(name);
    t->id = id;
    return t;
  });
  auto bundle = AssetBundle::open(folder_);
  ASSERT_NE(bundle, nullptr);
  auto door = bundle->load<FakeTemplate>("Door.prefab");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->id, "Door");
  // Asking by the base type returns the same object, and the single entry in the list shows that
  // the resolver was not asked again.
  EXPECT_EQ(bundle->load<engine::Asset>("Door.prefab"), door);
  EXPECT_EQ(asked, std::vector<std::string>{"Door|Door.prefab"});
  engine::StaticReset::resetAll();  // the resolver goes with the test
  EXPECT_EQ(AssetBundle::open(folder_)->load<FakeTemplate>("Door.prefab"), nullptr);
}

TEST_F(BundleTest, BadBundlesOpenAsNullWithALogLine) {
  EXPECT_EQ(AssetBundle::open(dir_ / "nope"), nullptr);
  EXPECT_EQ(countLogs(engine::LogType::Warning, "No bundle"), 1);
  const auto bad = dir_ / "bad";
  // The first text is cut off and is no valid JSON. The second one below parses, but its assets
  // value is a list where an object is needed. Both count as malformed.
  writeFile(bad / "bundle.json", "{\"assets\": [1, 2");
  EXPECT_EQ(AssetBundle::open(bad), nullptr);
  writeFile(bad / "bundle.json", "{\"assets\": []}");
  EXPECT_EQ(AssetBundle::open(bad), nullptr);
  EXPECT_EQ(countLogs(engine::LogType::Error, "malformed"), 2);
  // A name that climbs out of the bundle root gives no folder at all.
  EXPECT_FALSE(AssetBundle::folderFor(dir_, "../outside").has_value());
}

TEST_F(BundleTest, AsyncRequestsCompleteInTheNextFrame) {
  beginFrame();
  auto open = AssetBundle::openAsync(folder_);
  auto missing = AssetBundle::openAsync(dir_ / "nope");
  drain();  // the drain of the same frame: not yet
  EXPECT_FALSE(open->isDone());
  int completions = 0;
  // The handler is added after the request was made but before it completes, and still runs
  // exactly once.
  open->completed += [&](engine::AsyncOperation&) { ++completions; };
  frame();
  ASSERT_TRUE(open->isDone());
  EXPECT_EQ(completions, 1);
  ASSERT_NE(open->assetBundle, nullptr);
  ASSERT_TRUE(missing->isDone());
  // A failed open also finishes. Callers have to look at the result, since isDone() does not mean
  // success.
  EXPECT_EQ(missing->assetBundle, nullptr);

  beginFrame();
  auto load = open->assetBundle->loadAsync<TextAsset>("Level01");
  auto none = open->assetBundle->loadAsync<TextAsset>("NotInBundle");
  auto all = open->assetBundle->loadAllAsync<TextAsset>();
  drain();
  EXPECT_FALSE(load->isDone());
  // Until the request completes, its asset reads as null.
  EXPECT_EQ(load->asset, nullptr);
  frame();
  ASSERT_TRUE(load->isDone());
  ASSERT_NE(load->assetAs<TextAsset>(), nullptr);
  EXPECT_EQ(load->assetAs<TextAsset>()->text(), "row1\nrow2");
  EXPECT_TRUE(none->isDone());
  EXPECT_EQ(none->asset, nullptr);
  EXPECT_EQ(all->allAssets.size(), 2u);
}

TEST_F(BundleTest, BuiltinResourcesFindFilesWithoutTheirEnding) {
  const auto root = dir_ / "Resources";
  writeFile(root / "Project" / "SerializedScenes" / "Intro.bytes", "scene");
  writeFile(root / "Localization" / "Texts.csv", "key;en");
  // Shares its stem with the csv file. Without an ending, "Texts.csv" wins because it sorts before
  // "Texts.txt", and the full file name reaches the other one.
  writeFile(root / "Localization" / "Texts.txt", "other");
  engine::BuiltinResources res(root);
  auto scene = res.load<TextAsset>("Project/SerializedScenes/Intro");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->name, "Intro");
  EXPECT_EQ(scene->text(), "scene");
  EXPECT_EQ(res.load<TextAsset>("Localization/Texts")->text(), "key;en");  // first by name
  EXPECT_EQ(res.load<TextAsset>("Localization/Texts.txt")->text(), "other");
  EXPECT_EQ(res.load<TextAsset>("Nothing/Here"), nullptr);
  // The path would lead back to an existing file, but it is refused because it leaves the root on
  // the way. It logs the same warning as a missing resource, hence two in all.
  EXPECT_EQ(res.load<TextAsset>("../Resources/Localization/Texts"), nullptr);
  EXPECT_EQ(countLogs(engine::LogType::Warning, "No resource"), 2);

  beginFrame();
  // Follows the same timing as bundle requests: the drain of the frame in which it was made leaves
  // it open.
  auto request = res.loadAsync<TextAsset>("Project/SerializedScenes/Intro");
  drain();
  EXPECT_FALSE(request->isDone());
  frame();
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->assetAs<TextAsset>()->text(), "scene");
}

}  // namespace
