/*
 * Exercises stored preferences against the global store and against a second store loaded from its
 * file, so a test can tell a value held in memory from one that was saved. The first half covers
 * the typed preferences: a first read writes the default, each write saves and notifies, and a
 * value of another kind is left alone. A hook can take the place of the store for one value type,
 * which the map-backed one here shows. The last tests cover the lighter saved values, which
 * remember what they read or wrote and write nothing on a read.
 */
#include "core/preferences/player_prefs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/prefs_store.h"
#include "engine/testing/engine_test.h"

namespace Vt::Essentials {
namespace {

using engine::PrefsStore;

class PlayerPrefsTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
  }
  PrefsStore& store() { return PrefsStore::global(); }
  // What another process would read from the saved file.
  PrefsStore reloaded() { return PrefsStore(store().file()); }
};

TEST_F(PlayerPrefsTest, FirstReadStoresTheDefaultAndSavesIt) {
  PlayerPreferences::Bool flag("Flag", true);
  EXPECT_FALSE(flag.hasKey());
  EXPECT_TRUE(flag.value());
  // The fallback of -1 differs from both stored forms of a bool, so 1 here proves that the read
  // above wrote the key.
  EXPECT_EQ(store().getInt("Flag", -1), 1);
  EXPECT_EQ(reloaded().getInt("Flag", -1), 1);

  PlayerPreferences::Int count("Count", 7);
  PlayerPreferences::Float volume("Volume", 0.25f);
  PlayerPreferences::String lang("selectedLanguage", "German");
  EXPECT_EQ(count.value(), 7);
  EXPECT_FLOAT_EQ(volume.value(), 0.25f);
  EXPECT_EQ(lang.value(), "German");
  PrefsStore disk = reloaded();
  EXPECT_EQ(disk.getInt("Count"), 7);
  EXPECT_FLOAT_EQ(disk.getFloat("Volume"), 0.25f);
  EXPECT_EQ(disk.getString("selectedLanguage"), "German");
}

TEST_F(PlayerPrefsTest, BoolReadsTrueOnlyForTheIntegerOne) {
  struct Case {
    int stored;
    bool expected;
  };
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    store().setInt("B", c.stored);
    // The default is true, so a stored 2 or -1 that reads false shows that the default does not
    // stand in for an odd integer.
    PlayerPreferences::Bool b("B", true);
    EXPECT_EQ(b.value(), c.expected) << "stored " << c.stored;
  }
  PlayerPreferences::Bool b("B", false);
  b.setValue(true);
  EXPECT_EQ(store().getInt("B"), 1);
  b.setValue(false);
  EXPECT_EQ(store().getInt("B"), 0);
}

TEST_F(PlayerPrefsTest, WritingTheSameValueTwiceSavesAndNotifiesTwice) {
  PlayerPreferences::Int level("Level", 0);
  std::vector<int> heard;
  level.addChanged([&](int v) { heard.push_back(v); });
  level.setValue(3);
  store().setInt("Level", 99);  // memory only: the next write must save again
  level.setValue(3);
  EXPECT_EQ(heard, (std::vector<int>{3, 3}));
  EXPECT_EQ(reloaded().getInt("Level"), 3);
}

TEST_F(PlayerPrefsTest, ValueOfAnotherKindIsReportedAndTheDefaultAnswersWithoutTouchingIt) {
  store().setString("Count", "lots");
  PlayerPreferences::Int count("Count", 5);
  EXPECT_EQ(count.value(), 5);
  EXPECT_LOGGED(log(), "[APlayerPref] The preference \"Count\" holds a value of another kind");
  EXPECT_EQ(store().getString("Count"), "lots");

  store().setFloat("Name", 1.5f);
  PlayerPreferences::String name("Name", "anon");
  EXPECT_EQ(name.value(), "anon");
}

// A back end that keeps values in a map.
class MapHook : public IExternalPlayerPrefsHook<std::int32_t> {
 public:
  std::map<std::string, std::int32_t> values;
  bool isReady = true;
  int sets = 0;
  bool ready() const override { return isReady; }
  // A missing key returns false and leaves v as it was, which lets the caller tell an absent value
  // from a stored zero.
  bool getValue(const std::string& key, std::int32_t& v) override {
    auto it = values.find(key);
    if (it == values.end()) return false;
    v = it->second;
    return true;
  }
  void setValue(const std::string& key, const std::int32_t& v) override {
    ++sets;
    values[key] = v;
  }
  bool hasKey(const std::string& key) override { return values.count(key) != 0; }
};

TEST_F(PlayerPrefsTest, InstalledHookReplacesTheStoreForItsType) {
  MapHook hook;
  // The hook belongs to the value type, not to one preference, and points at a local variable. It
  // has to be set back to null before this test returns.
  APlayerPref<std::int32_t>::hook() = &hook;
  PlayerPreferences::Int coins("Coins", 10);
  int heard = 0;
  coins.addChanged([&](int) { ++heard; });

  EXPECT_EQ(coins.value(), 10);
  EXPECT_EQ(hook.values["Coins"], 10);
  EXPECT_EQ(heard, 1) << "the default reaches the hook through the setter";
  EXPECT_FALSE(store().has("Coins"));
  hook.isReady = false;
  EXPECT_FALSE(APlayerPref<std::int32_t>::ready());
  EXPECT_TRUE(APlayerPref<float>::ready());
  APlayerPref<std::int32_t>::hook() = nullptr;
}

TEST_F(PlayerPrefsTest, SavedBoolWritesOnlyOnAChange) {
  SavedBool s("Tutorial");
  EXPECT_TRUE(s.get(true));
  EXPECT_FALSE(store().has("Tutorial")) << "reading does not write";
  s.set(false);
  EXPECT_EQ(reloaded().getInt("Tutorial", -1), 0);
  // With the key gone, a second write of false would bring it back, so its absence below shows
  // that the write was skipped.
  store().remove("Tutorial");
  s.set(false);
  EXPECT_FALSE(store().has("Tutorial")) << "the same value is not written again";

  SavedBool fresh("Stored");
  store().setInt("Stored", 5);
  // This differs from PlayerPreferences::Bool, where a stored 5 would read as false.
  EXPECT_TRUE(fresh.get(false)) << "any non-zero integer is true";
}

TEST_F(PlayerPrefsTest, SavedStringTakesNullAsEmpty) {
  SavedString s("Name");
  s.set(static_cast<const char*>(nullptr));
  EXPECT_EQ(store().getString("Name", "missing"), "");
  // Null was stored as an empty string, so a value exists and the fallback is not used.
  EXPECT_EQ(s.get("fallback"), "");

  SavedString other("Other");
  EXPECT_EQ(other.get(static_cast<const char*>(nullptr)), "");
  store().setString("Other", "changed behind");
  // The first get settled on an empty string, so neither the text stored since nor the new
  // fallback shows up.
  EXPECT_EQ(other.get("x"), "") << "read at most once";
}

}  // namespace
}  // namespace Vt::Essentials
