// The link material table: the shipped file matches the built-in rows (wood unchanged, since
// shipped bridge files name it), and a bad table is refused with file and line.
#include "app/level_material_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Without GAME_SOURCE_DIR the path is relative to the working directory, so the test must then run
// from the source root, or opening the shipped table fails.
std::string sourceDir() {
  const char* s = std::getenv("GAME_SOURCE_DIR");
  return s ? s : ".";
}

// Floats are compared exactly: the text and the built-in row must give the same value, not merely
// a close one. A field added to the row has to be added here too, or a difference in it goes
// unnoticed.
bool sameRow(const app::LinkMaterialRow& a, const app::LinkMaterialRow& b) {
  return a.id == b.id && a.name == b.name && a.kind == b.kind && a.cost == b.cost && a.reach == b.reach &&
         a.massPerLength == b.massPerLength && a.stretch == b.stretch && a.compress == b.compress &&
         a.breakStretch == b.breakStretch && a.breakCompress == b.breakCompress && a.damping == b.damping &&
         a.color == b.color && a.look == b.look;
}

TEST(LevelMaterialTable, TheShippedTableIsTheBuiltInOneAndKeepsWood) {
  std::ifstream in(sourceDir() + "/content/materials/link_materials.txt");
  ASSERT_TRUE(in);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> errors;
  auto rows = app::parseLinkMaterials(text, "link_materials.txt", errors);
  ASSERT_TRUE(rows) << (errors.empty() ? "" : errors.front());
  const auto& builtIn = app::builtInLinkMaterials();
  // Must hold before the loop, which indexes the parsed rows by the built-in count.
  ASSERT_EQ(rows->size(), builtIn.size());
  for (std::size_t k = 0; k < builtIn.size(); ++k) EXPECT_TRUE(sameRow((*rows)[k], builtIn[k])) << builtIn[k].name;

  // The checks below go by position: wood first, then steel, then cable. Reordering the built-in
  // rows breaks them even if the values stay the same.
  const app::LinkMaterialRow& wood = builtIn.front();
  EXPECT_EQ(wood.id, 2);
  EXPECT_EQ(wood.name, "Wood");
  EXPECT_EQ(wood.cost, 100);
  EXPECT_EQ(wood.reach, 3.0f);
  EXPECT_EQ(wood.breakStretch, 550.0f);
  EXPECT_EQ(wood.breakCompress, 550.0f);
  // Each material has its use: steel is stronger and dearer, a cable cheaper and only pulls.
  const app::LinkMaterialRow &steel = builtIn[1], &cable = builtIn[2];
  EXPECT_GT(steel.breakStretch, wood.breakStretch);
  EXPECT_GT(steel.cost, wood.cost);
  EXPECT_LT(cable.cost, wood.cost);
  EXPECT_EQ(cable.kind, app::LinkMaterialKind::Cable);
  EXPECT_EQ(cable.compress, 0.0f);
  EXPECT_GT(cable.reach, steel.reach);
}

TEST(LevelMaterialTable, BadRowsAreRefusedWithTheirLine) {
  const std::string good = "2 Wood deck 100 3 1 20000 20000 4000 4000 200\n";
  struct Case {
    const char* what;
    std::string text;
    const char* where;
  };
  const Case cases[] = {
      {"too few fields", good + "3 Steel deck 250 4\n", "t.txt:2:"},
      {"unknown kind", good + "3 Steel girder 250 4 2 1 1 1 1 1\n", "t.txt:2:"},
      {"not a number", "# comment\n\n2 Wood deck 100 three 1 20000 20000 4000 4000 200\n", "t.txt:3:"},
      {"negative cost", "2 Wood deck -5 3 1 20000 20000 4000 4000 200\n", "t.txt:1:"},
      {"fractional id", "2.5 Wood deck 100 3 1 20000 20000 4000 4000 200\n", "t.txt:1:"},
      {"breaks under no load", "2 Wood deck 100 3 1 20000 20000 0 4000 200\n", "t.txt:1:"},
      {"reach below a grid step", "2 Wood deck 100 0.5 1 20000 20000 4000 4000 200\n", "t.txt:1:"},
      {"not finite", "2 Wood deck 100 3 1 inf 20000 4000 4000 200\n", "t.txt:1:"},
      {"id twice", good + good, "t.txt:2:"},
      {"bad colour", "2 Wood deck 100 3 1 20000 20000 4000 4000 200 brown1\n", "t.txt:1:"},
      {"unknown look", "2 Wood deck 100 3 1 20000 20000 4000 4000 200 ff8000 bricks\n", "t.txt:1:"},
      {"colour after the look", "2 Wood deck 100 3 1 20000 20000 4000 4000 200 girder ff8000\n", "t.txt:1:"},
      {"too many fields", "2 Wood deck 100 3 1 20000 20000 4000 4000 200 ff8000 girder line\n", "t.txt:1:"},
      {"empty", "# nothing\n", "t.txt:"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so the first error belongs to this text.
    std::vector<std::string> errors;
    EXPECT_FALSE(app::parseLinkMaterials(c.text, "t.txt", errors)) << c.what;
    ASSERT_FALSE(errors.empty()) << c.what;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(errors.front().rfind(c.where, 0), 0u) << c.what << ": " << errors.front();
  }
  std::vector<std::string> errors;
  // A cable may have zero compress, but its break limit there is still 1, as a zero break limit is
  // refused. The trailing comment is not taken for a colour or look.
  auto rows = app::parseLinkMaterials(good + "4 Rope cable 60 5 0.3 40000 0 7000 1 200 # a comment\n", "t.txt", errors);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[1].kind, app::LinkMaterialKind::Cable);
  EXPECT_FALSE((*rows)[0].color);
  rows = app::parseLinkMaterials("3 Steel deck 250 4 2 1 1 1 1 1 ff8000\n", "t.txt", errors);
  ASSERT_TRUE(rows);
  ASSERT_TRUE((*rows)[0].color);
  // ff is 255 of 255, so red is exactly 1, and 00 gives exactly 0. Green, 80 or 128 of 255, has no
  // such round value and is left out.
  EXPECT_EQ((*(*rows)[0].color)[0], 1.0f);
  EXPECT_EQ((*(*rows)[0].color)[2], 0.0f);
  // The look: planks for a deck and a line for a cable unless the row names one, with or
  // without a colour before it.
  struct LookCase {
    const char* row;
    app::LinkMaterialLook look;
    bool colour;
  } looks[] = {
      {"3 Steel deck 250 4 2 1 1 1 1 1\n", app::LinkMaterialLook::Planks, false},
      {"4 Rope cable 60 5 0.3 40000 0 7000 1 200\n", app::LinkMaterialLook::Line, false},
      {"3 Steel deck 250 4 2 1 1 1 1 1 girder\n", app::LinkMaterialLook::Girder, false},
      {"3 Steel deck 250 4 2 1 1 1 1 1 8c99ad girder\n", app::LinkMaterialLook::Girder, true},
      {"4 Rope cable 60 5 0.3 40000 0 7000 1 200 planks\n", app::LinkMaterialLook::Planks, false},
  };
  // The colour is checked along with the look, so a look word directly after the numbers must
  // leave the colour unset.
  for (const LookCase& c : looks) {
    rows = app::parseLinkMaterials(c.row, "t.txt", errors);
    ASSERT_TRUE(rows) << c.row;
    EXPECT_EQ((*rows)[0].look, c.look) << c.row;
    EXPECT_EQ((*rows)[0].color.has_value(), c.colour) << c.row;
  }
  // As shipped, each material has its own look.
  const auto& builtIn = app::builtInLinkMaterials();
  EXPECT_EQ(builtIn[0].look, app::LinkMaterialLook::Planks);
  EXPECT_EQ(builtIn[1].look, app::LinkMaterialLook::Girder);
  EXPECT_EQ(builtIn[2].look, app::LinkMaterialLook::Line);
}

TEST(LevelMaterialTable, AMissingOrBadFileGivesTheBuiltInMaterials) {
  EXPECT_EQ(app::loadLinkMaterials("/nonexistent/link_materials.txt").size(), app::builtInLinkMaterials().size());
  const std::string path = ::testing::TempDir() + "bad_link_materials.txt";
  // The temporary stream closes at the end of this statement, so the row is on disk before the
  // load. It has five fields, too few to parse.
  std::ofstream(path) << "2 Wood deck 1 1\n";
  const auto rows = app::loadLinkMaterials(path);
  ASSERT_EQ(rows.size(), app::builtInLinkMaterials().size());
  // The bad row says 1, so a cost of 100 shows that wood came from the built-in table.
  EXPECT_EQ(rows.front().cost, 100);
}

}  // namespace
