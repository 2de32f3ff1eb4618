// The level table: numbering without gaps, faulty lines reported with file, line and column
// while the other lines still load, unsafe or missing scene files skipped.
#include <gtest/gtest.h>

#include <set>

#include "engine/testing/engine_test.h"
#include "levels/table/level_table.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::isPlainSceneFileName;
using Vt::GameSDK::Levels::LevelTableOptions;
using Vt::GameSDK::Levels::readLevelTable;

// Supplies the engine's log, which the check for logged problems reads. The file name rule at the
// end needs no engine and is a plain TEST.
class LevelTableTest : public engine::testing::EngineTest {};

TEST_F(LevelTableTest, RowsWithoutSceneFileAreNoLevelsAndTakeNoNumber) {
  // Columns are found by their header names, so their order is free and Extra is ignored. The D3
  // row is one field short but loads, because only the extra column is missing.
  const auto table = readLevelTable("LevelTable.csv",
                                    "LevelDescriptionLokaKey,SceneFileName,LevelNameLokaKey,Extra\n"
                                    "D1,Level01,N1,x\n"
                                    "D2,   ,N2,x\n"
                                    "\n"
                                    "D3,Level03,N3\n"
                                    "D4,Level04,N4,x\n");
  ASSERT_EQ(table.levels.size(), 3u);
  EXPECT_TRUE(table.problems.empty());
  EXPECT_EQ(table.levels[0]->levelNumber(), 1);
  EXPECT_EQ(table.levels[0]->sceneFileName(), "Level01");
  EXPECT_EQ(table.levels[0]->levelNameLokaKey(), "N1");
  EXPECT_EQ(table.levels[0]->levelDescriptionLokaKey(), "D1");
  // Level03 is number 2 although two lines before it gave no level: numbers count loaded levels,
  // not lines.
  EXPECT_EQ(table.levels[1]->levelNumber(), 2);
  EXPECT_EQ(table.levels[1]->sceneFileName(), "Level03");
  EXPECT_EQ(table.levels[2]->levelNumber(), 3);
  EXPECT_EQ(table.levels[2]->sceneFileName(), "Level04");
}

TEST_F(LevelTableTest, MalformedLinesAreReportedWithFileLineAndColumnAndTheRestLoads) {
  const auto table = readLevelTable("Levels/LevelTable.csv",
                                    "SceneFileName,LevelNameLokaKey,LevelDescriptionLokaKey\r\n"
                                    "Level01,N1,D1\r\n"
                                    "Level02,\"N2,D2\r\n"
                                    "Level03,N\"3,D3\r\n"
                                    "Level04,N4,D4\r\n");
  ASSERT_EQ(table.levels.size(), 2u);
  EXPECT_EQ(table.levels[0]->sceneFileName(), "Level01");
  EXPECT_EQ(table.levels[1]->sceneFileName(), "Level04");
  EXPECT_EQ(table.levels[1]->levelNumber(), 2);
  ASSERT_EQ(table.problems.size(), 2u);
  // The last number counts fields, not characters: the open quote stands in the second field, at
  // the ninth character.
  EXPECT_NE(table.problems[0].find("Levels/LevelTable.csv:3:2:"), std::string::npos) << table.problems[0];
  EXPECT_NE(table.problems[1].find("Levels/LevelTable.csv:4:2:"), std::string::npos) << table.problems[1];
  EXPECT_LOGGED(log(), "Levels/LevelTable.csv:3:2:");
}

TEST_F(LevelTableTest, QuotedFieldsAreReadAsText) {
  // Inside quotes a comma belongs to the text and a doubled quote stands for one.
  const auto table = readLevelTable("t.csv",
                                    "SceneFileName,LevelNameLokaKey,LevelDescriptionLokaKey\n"
                                    "\"Level01\",\"Name, with comma\",\"Say \"\"hi\"\"\"\n");
  ASSERT_EQ(table.levels.size(), 1u);
  EXPECT_EQ(table.levels[0]->levelNameLokaKey(), "Name, with comma");
  EXPECT_EQ(table.levels[0]->levelDescriptionLokaKey(), "Say \"hi\"");
}

TEST_F(LevelTableTest, ATableWithoutAColumnOrWithoutHeaderHasNoLevels) {
  struct Case {
    const char* text;
    const char* reported;
  };
  // Without a usable header no row can be read, so the whole table is given up. Text with nothing
  // but blank lines counts as empty, just like no text at all.
  const Case cases[] = {
      {"SceneFileName,LevelNameLokaKey\nLevel01,N1\n", "lacks the column \"LevelDescriptionLokaKey\""},
      {"", "empty"},
      {"\n\n", "empty"},
      {"\"SceneFileName,LevelNameLokaKey,LevelDescriptionLokaKey\nLevel01,N,D\n", "malformed header"},
  };
  for (const Case& c : cases) {
    const auto table = readLevelTable("t.csv", c.text);
    EXPECT_TRUE(table.levels.empty()) << c.text;
    // One problem per table: the rows below a bad header add no reports of their own.
    ASSERT_EQ(table.problems.size(), 1u) << c.text;
    EXPECT_NE(table.problems[0].find(c.reported), std::string::npos) << table.problems[0];
  }
}

TEST_F(LevelTableTest, UnsafeOrMissingSceneFilesAreSkippedWithALogLine) {
  LevelTableOptions options;
  // "../Level02" is listed as present on purpose, so its refusal must come from the name and not
  // from a missing file.
  const std::set<std::string> present = {"Level01", "Level03", "../Level02", "Level05"};
  options.sceneFileExists = [&](const std::string& name) { return present.count(name) > 0; };
  const auto table = readLevelTable("t.csv",
                                    "SceneFileName,LevelNameLokaKey,LevelDescriptionLokaKey\n"
                                    "Level01,N,D\n"
                                    "../Level02,N,D\n"
                                    "Level03,N,D\n"
                                    "Level04,N,D\n"
                                    "sub/Level05,N,D\n",
                                    options);
  ASSERT_EQ(table.levels.size(), 2u);
  EXPECT_EQ(table.levels[1]->sceneFileName(), "Level03");
  // Skipped rows take no number, so Level03 moves up to 2.
  EXPECT_EQ(table.levels[1]->levelNumber(), 2);
  ASSERT_EQ(table.problems.size(), 3u);
  EXPECT_NE(table.problems[0].find("t.csv:3: the scene file name \"../Level02\""), std::string::npos);
  EXPECT_NE(table.problems[1].find("t.csv:5: no scene file \"Level04\""), std::string::npos);
  // Only the place is checked here, because this name both has a folder part and is absent from
  // the set.
  EXPECT_NE(table.problems[2].find("t.csv:6:"), std::string::npos);
}

TEST(PlainSceneFileName, RefusesFolderPartsAndControlCharacters) {
  EXPECT_TRUE(isPlainSceneFileName("Sandbox_01"));
  EXPECT_TRUE(isPlainSceneFileName("Level 01"));
  // Covers the empty name, dot names, both kinds of slash, a drive letter and a line break. Two
  // dots in a row are refused even inside a name, as in "a..b", while the space in "Level 01" is
  // allowed.
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/abs", "C:x", "a..b", "a\nb"})
    EXPECT_FALSE(isPlainSceneFileName(bad)) << bad;
}

}  // namespace
}  // namespace levelstest
