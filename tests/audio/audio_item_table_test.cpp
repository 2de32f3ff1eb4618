// The audio item table: a good table loads into categories, items and sub-items; each bad
// line is reported with file, line and column and the rest loads; no clip name reaches a
// file outside the audio folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/config/audio_item_table.h"
#include "engine/testing/engine_test.h"

namespace audiotest {
namespace {

using Vt::GameSDK::Audio::ClipLibrary;
using Vt::GameSDK::Audio::isPlainClipName;
using Vt::GameSDK::Audio::parseAudioItemTable;

TEST(AudioItemTableTest, AGoodTableLoads) {
  ClipLibrary clips(::testing::TempDir());
  auto t = parseAudioItemTable(
      "# a comment\n"
      "category Master volume=0.9 group=Master\n"
      "category Sfx parent=Master volume=0.5\n"
      "item Click Sfx pick=Sequence maxInstances=3 minInterval=0.05\n"
      "  sub clip=ui/click_a.wav volume=0.8 pitch=2\n"
      "  sub clip=ui/click_b.wav fadeOut=0.2\n"
      "item Alias Sfx\n"
      "  sub item=Click\n",
      "t.txt", clips);
  ASSERT_TRUE(t.errors.empty()) << t.errors.front();
  ASSERT_EQ(t.categories.size(), 2u);
  EXPECT_EQ(t.categories[1]->_parentCategoryName, "Master");
  EXPECT_FLOAT_EQ(t.categories[1]->Volume(), 0.5f);
  EXPECT_EQ(t.groups.at("Master"), "Master");
  auto& click = *t.categories[1]->AudioItems[0];
  EXPECT_EQ(click.Name, "Click");
  EXPECT_EQ(click.MaxInstanceCount, 3);
  ASSERT_EQ(click.subItems.size(), 2u);
  EXPECT_FLOAT_EQ(click.subItems[0].PitchShift, 2.0f);
  EXPECT_EQ(click.subItems[0].Clip->name(), "click_a");
  EXPECT_EQ(t.categories[1]->AudioItems[1]->subItems[0].ItemModeAudioID, "Click");
}

TEST(AudioItemTableTest, BadLinesAreReportedWithFileLineAndColumnAndTheRestLoads) {
  ClipLibrary clips(::testing::TempDir());
  auto t = parseAudioItemTable(
      "category Sfx\n"
      "item Boom Nowhere\n"                    // 2:11 unknown category
      "  sub clip=boom.wav\n"                  // belongs to the refused item: not reported again
      "item Good Sfx volume=loud\n"            // 4:22 bad value
      "item Fine Sfx\n"
      "  sub clip=../../etc/passwd.wav\n"      // 6:12 outside the folder
      "  sub clip=/abs/x.ogg\n"                // 7:12
      "  sub clip=fine.ogg pan=3\n"            // 8:25 pan out of range
      "  sub clip=fine.ogg\n"
      "bogus line\n"                           // 10:1
      "category Sfx\n",                        // 11:10 twice
      "items.txt", clips);
  const std::vector<std::string> want{
      "items.txt:2:11: category 'Nowhere' is not defined above",
      "items.txt:4:22: bad value 'loud' for volume",
      "items.txt:6:12: clip '../../etc/passwd.wav' is not a plain .wav or .ogg name inside the audio folder",
      "items.txt:7:12: clip '/abs/x.ogg' is not a plain .wav or .ogg name inside the audio folder",
      "items.txt:8:25: bad value '3' for pan",
      "items.txt:10:1: unknown line kind 'bogus' (category, item or sub)",
      "items.txt:11:10: category 'Sfx' is defined twice",
  };
  EXPECT_EQ(t.errors, want);
  ASSERT_EQ(t.categories.size(), 1u);
  ASSERT_EQ(t.categories[0]->AudioItems.size(), 1u);
  EXPECT_EQ(t.categories[0]->AudioItems[0]->Name, "Fine");
  EXPECT_EQ(t.categories[0]->AudioItems[0]->subItems.size(), 1u);
}

TEST(AudioItemTableTest, ClipNamesStayInsideTheAudioFolder) {
  struct Case {
    const char* name;
    bool plain;
  };
  const Case cases[] = {{"a.wav", true},          {"music/menu.ogg", true}, {"../a.wav", false},
                        {"a/../../b.wav", false}, {"/etc/a.wav", false},    {"a//b.wav", false},
                        {"a.mp3", false},         {"a\\b.wav", false},      {"./a.wav", false},
                        {"", false},              {"a b.wav", false}};
  for (const Case& c : cases) EXPECT_EQ(isPlainClipName(c.name), c.plain) << c.name;
  // A link inside the folder that points out of it is refused as well.
  const auto dir = std::filesystem::path(::testing::TempDir()) / "audio_link_test";
  std::filesystem::create_directories(dir);
  std::error_code ec;
  std::filesystem::remove(dir / "out", ec);
  std::filesystem::create_directory_symlink("/etc", dir / "out", ec);
  if (!ec) {
    ClipLibrary lib(dir);
    std::string error;
    EXPECT_EQ(lib.clip("out/passwd.wav", error), nullptr);
    EXPECT_NE(error.find("outside the audio folder"), std::string::npos) << error;
  }
  // So is a link to a file one folder down, while its real neighbour and a missing clip are kept.
  std::filesystem::create_directories(dir / "sub");
  std::filesystem::remove(dir / "sub" / "link.wav", ec);
  std::filesystem::create_symlink("/etc/passwd", dir / "sub" / "link.wav", ec);
  if (!ec) {
    { std::ofstream(dir / "sub" / "real.wav") << "x"; }
    ClipLibrary lib(dir);
    std::string error;
    EXPECT_EQ(lib.clip("sub/link.wav", error), nullptr);
    EXPECT_NE(error.find("outside the audio folder"), std::string::npos) << error;
    error.clear();
    EXPECT_NE(lib.clip("sub/real.wav", error), nullptr) << error;
    EXPECT_NE(lib.clip("sub/missing.wav", error), nullptr) << error;
    EXPECT_NE(lib.clip("sub/real.wav/below.wav", error), nullptr) << error;
  }
}

}  // namespace
}  // namespace audiotest
