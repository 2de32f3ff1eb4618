// The shipped audio configuration: the table reads without a fault, every clip it names
// decodes, and no clip peaks above -1 dBFS.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "audio/config/audio_item_table.h"

namespace audiotest {
namespace {

using Vt::GameSDK::Audio::ClipLibrary;

TEST(ShippedAudioTest, TheTableIsCleanItsClipsDecodeAndPeakUnderMinusOneDb) {
  const char* src = std::getenv("GAME_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  const auto folder = std::filesystem::path(src) / "content" / "audio";
  ClipLibrary clips(folder);
  auto t = Vt::GameSDK::Audio::loadAudioItemTable(folder / "audio_items.txt", clips);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  int items = 0;
  for (auto& c : t.categories)
    for (auto& it : c->AudioItems) {
      ++items;
      for (auto& s : it->subItems) {
        if (s.Clip) {
          ASSERT_TRUE(s.Clip->load()) << it->Name << ": " << s.Clip->path();
          s.Clip->data()->decodeAll();  // long clips stream
          float peak = 0.0f;
          for (float v : s.Clip->data()->samples) peak = std::max(peak, std::fabs(v));
          EXPECT_LT(20.0f * std::log10(peak), -1.0f) << s.Clip->path();
          EXPECT_GT(peak, 0.1f) << s.Clip->path() << " is nearly silent";
        }
      }
    }
  EXPECT_GT(items, 20);
  // The ids the game's code plays by name.
  for (const char* id : {"MenuMusicMorn", "MenuMusic01", "ZombieChasing", "AchievementUnlocked", "LinkBreak",
                         "LevelSimulate01Mixer", "ButtonClick", "VehicleEngine", "Explosion", "LinkCreak", "Rolling",
                         "BodySliding", "VehicleReachedFinish", "UiSelect", "ImpactMetal"}) {
    bool found = false;
    for (auto& c : t.categories)
      for (auto& it : c->AudioItems) found = found || it->Name == id;
    EXPECT_TRUE(found) << id;
  }
}

}  // namespace
}  // namespace audiotest
