/*
 * Checks a typed key-value store that lives in memory and reaches its JSON file only through
 * save(). Tests write through one store and read back through a second one on the same file, so
 * the result depends on the file alone. Others start from damaged files and check what is kept,
 * what is skipped and where the damaged copy goes. The global store has no file and serves the
 * reset test.
 */
#include "engine/assets/prefs_store.h"

#include <limits>

#include "engine/assets/atomic_file.h"
#include "test_support.h"

namespace {

using engine::PrefKind;
using engine::PrefsStore;

class PrefsStoreTest : public testsupport::TempDirTest {
 protected:
  // The damaged copy and the temporary file are named by adding ".corrupt" and ".tmp" to this
  // name.
  std::filesystem::path file() const { return dir_ / "prefs.json"; }
};

TEST_F(PrefsStoreTest, ValuesSurviveSaveAndReload) {
  {
    // The block ends this store's life before the file is read again.
    PrefsStore prefs(file());
    // Both ends of the 32-bit range, where a detour through a narrower or rounding number type
    // would show.
    prefs.setInt("min", std::numeric_limits<std::int32_t>::min());
    prefs.setInt("max", std::numeric_limits<std::int32_t>::max());
    prefs.setFloat("tenth", 0.1f);
    // The smallest normal float. Too few digits in the file would change it on the way back.
    prefs.setFloat("tiny", 1.17549435e-38f);
    prefs.setString("name", "Zoë \"quoted\"\n");
    prefs.setString("empty", "");
    ASSERT_TRUE(prefs.save());
  }
  PrefsStore reloaded(file());
  EXPECT_EQ(reloaded.getInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(reloaded.getInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(reloaded.getFloat("tenth"), 0.1f);  // bit-exact
  EXPECT_EQ(reloaded.getFloat("tiny"), 1.17549435e-38f);
  EXPECT_EQ(reloaded.getString("name"), "Zoë \"quoted\"\n");
  // An empty string is a stored value, so the key must exist after the reload.
  EXPECT_TRUE(reloaded.has("empty"));
  EXPECT_EQ(reloaded.kindOf("empty"), PrefKind::String);
  EXPECT_EQ(reloaded.kindOf("min"), PrefKind::Int);
  EXPECT_EQ(reloaded.kindOf("tenth"), PrefKind::Float);
  EXPECT_EQ(reloaded.keys().size(), 6u);
}

TEST_F(PrefsStoreTest, ReadingAnotherKindGivesTheDefaultAndSetReplacesTheKind) {
  PrefsStore prefs(file());
  prefs.setInt("k", 7);
  // The stored 7 is not converted to 7.0 or "7": asking for another kind acts as if the key were
  // absent.
  EXPECT_EQ(prefs.getFloat("k", 2.5f), 2.5f);
  EXPECT_EQ(prefs.getString("k", "dflt"), "dflt");
  EXPECT_EQ(prefs.getInt("missing", -3), -3);
  // A key holds one kind at a time, so the integer is gone after this.
  prefs.setString("k", "now text");
  EXPECT_EQ(prefs.getInt("k", 11), 11);
  EXPECT_EQ(prefs.getString("k"), "now text");
  prefs.remove("k");
  EXPECT_FALSE(prefs.has("k"));
  prefs.setFloat("a", 1.0f);
  prefs.setInt("b", 1);
  prefs.removeAll();
  EXPECT_TRUE(prefs.keys().empty());
  ASSERT_TRUE(prefs.save());
  EXPECT_TRUE(PrefsStore(file()).keys().empty());  // removeAll reaches the file on save
}

TEST_F(PrefsStoreTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  writeFile(file(), "{\"entries\": {\"volume\": ");  // cut off mid-write
  PrefsStore prefs(file());
  EXPECT_TRUE(prefs.keys().empty());
  EXPECT_EQ(countLogs(engine::LogType::Error, "corrupt"), 1);
  EXPECT_EQ(readFile(dir_ / "prefs.json.corrupt"), "{\"entries\": {\"volume\": ");
  // A file that cannot be parsed is moved away, not copied, which leaves the name free for the
  // save below.
  EXPECT_FALSE(std::filesystem::exists(file()));
  prefs.setInt("volume", 3);
  ASSERT_TRUE(prefs.save());
  EXPECT_EQ(PrefsStore(file()).getInt("volume"), 3);
}

TEST_F(PrefsStoreTest, UnreadableEntriesAreSkippedAndTheFileIsCopiedAside) {
  // Only "good" is usable. 5000000000 is above the 32-bit maximum of 2147483647, "wrong" holds
  // text where a float is declared, and "odd" is a bare number without type and value. That makes
  // three skipped entries.
  const std::string text =
      R"({"version":1,"entries":{"good":{"type":"int","value":4},"huge":{"type":"int","value":5000000000},)"
      R"("wrong":{"type":"float","value":"x"},"odd":7}})";
  writeFile(file(), text);
  PrefsStore prefs(file());
  EXPECT_EQ(prefs.getInt("good"), 4);
  EXPECT_EQ(prefs.keys().size(), 1u);
  EXPECT_EQ(countLogs(engine::LogType::Warning, "Skipped"), 3);
  // The next save would write only the entries that were understood, so the full text is copied
  // aside first.
  EXPECT_EQ(readFile(dir_ / "prefs.json.corrupt"), text);
  EXPECT_EQ(readFile(file()), text);  // the original stays until the next save
}

TEST_F(PrefsStoreTest, SaveIsAtomicAndLeavesNoTempFile) {
  PrefsStore prefs(file());
  prefs.setString("a", "1");
  ASSERT_TRUE(prefs.save());
  // The second save replaces an existing file, which the first one did not have to do.
  prefs.setString("a", "2");
  ASSERT_TRUE(prefs.save());
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"prefs.json"});
  // A write that cannot happen leaves the old file whole and reports the failure.
  const auto blocked = dir_ / "blocked";
  std::filesystem::create_directories(blocked / "prefs.json.tmp");  // the temp name is taken by a folder
  const std::string old = R"({"version":1,"entries":{"x":{"type":"int","value":0}}})";
  writeFile(blocked / "prefs.json", old);
  PrefsStore other(blocked / "prefs.json");
  other.setInt("x", 1);
  // The failure comes back as false and in the log, and the file keeps its old value of 0.
  EXPECT_FALSE(other.save());
  EXPECT_EQ(readFile(blocked / "prefs.json"), old);
  EXPECT_GE(countLogs(engine::LogType::Error, "Could not save"), 1);
}

TEST_F(PrefsStoreTest, SaveWithoutFileFailsAndGlobalResets) {
  // The reference stays valid across resetAll(), which empties the global store in place.
  PrefsStore& g = PrefsStore::global();
  g.setInt("x", 1);
  // The global store has no file path here, so there is nowhere to save to.
  EXPECT_FALSE(g.save());
  engine::StaticReset::resetAll();
  EXPECT_FALSE(g.has("x"));
  EXPECT_TRUE(g.file().empty());
}

}  // namespace
