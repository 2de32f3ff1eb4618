// The content folder comes from the first known place that holds complete content; a folder
// the player named is final; nothing is found by walking up from the executable.
#include "engine/platform/content_locator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// Builds a throwaway tree for each test: two folders to name outright, an installed layout under
// prefix, a build tree, one folder without the required file, and decoys around the executable.
// Tests then delete parts of it to make a place missing or incomplete.
class ContentLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("content_locator_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that never reached TearDown may have left under the same name; a stale
    // folder would change which place wins.
    fs::remove_all(root);
    complete(root / "given");
    complete(root / "env");
    complete(root / "prefix" / "share" / "game" / "content");
    complete(root / "source" / "content");
    fs::create_directories(root / "incomplete");
    fs::create_directories(root / "prefix" / "bin");
    // A complete folder where walking up from the executable would find it first.
    complete(root / "prefix" / "bin" / "content");
    complete(root / "content");
  }
  void TearDown() override { fs::remove_all(root); }
  // Writes the one file that search() lists in requiredFiles, so a folder made here counts as
  // complete. The temporary stream closes at the end of its statement, so the file is on disk
  // before the search runs.
  static void complete(const fs::path& dir) {
    fs::create_directories(dir / "input");
    std::ofstream(dir / "input" / "actions.json") << "{}";
  }
  // Leaves the command-line and environment folders unset, so a plain search() has two places to
  // look. The install place follows from the executable: prefix/bin/game with share name "game"
  // gives prefix/share/game/content.
  engine::ContentSearch search() const {
    engine::ContentSearch s;
    s.executablePath = (root / "prefix" / "bin" / "game").string();
    s.shareName = "game";
    s.buildTreeDir = (root / "source" / "content").string();
    s.requiredFiles = {"input/actions.json"};
    return s;
  }
  std::string at(const char* rel) const { return (root / rel).lexically_normal().string(); }
  fs::path root;
};

TEST_F(ContentLocatorTest, TakesTheFirstKnownPlaceInOrder) {
  struct Case {
    const char* name;
    const char* commandLine;
    const char* environment;
    bool installPresent;
    const char* expected;  // empty: nothing found
  };
  const Case cases[] = {
      {"command line first", "given", "env", true, "given"},
      {"environment next", "", "env", true, "env"},
      {"install layout next", "", "", true, "prefix/share/game/content"},
      {"build tree last", "", "", false, "source/content"},
      {"a missing command-line folder is not replaced", "missing", "env", true, ""},
      {"an incomplete environment folder is not replaced", "", "incomplete", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole table, so this removal lasts for the later rows too. A row
    // that expects the install folder must stand before the build-tree row.
    if (!c.installPresent) fs::remove_all(root / "prefix" / "share");
    engine::ContentSearch s = search();
    if (*c.commandLine) s.commandLineDir = at(c.commandLine);
    if (*c.environment) s.environmentDir = at(c.environment);
    const engine::ContentLocation where = engine::locateContent(s);
    // The empty case is compared with an empty string, since at("") would give the root folder
    // instead. In the last two rows source/content is still complete, so an empty result shows
    // that a named folder blocks the fallback.
    EXPECT_EQ(where.dir, *c.expected ? at(c.expected) : std::string());
    EXPECT_EQ(where.found(), *c.expected != '\0');
  }
}

TEST_F(ContentLocatorTest, NamesEveryPlaceAndWhatIsWrongWhenNothingIsFound) {
  fs::remove_all(root / "prefix" / "share");
  // Removes just the file and keeps its folder, so the two places fail for different reasons: one
  // missing, one incomplete.
  fs::remove(root / "source" / "content" / "input" / "actions.json");
  const engine::ContentLocation where = engine::locateContent(search());
  ASSERT_FALSE(where.found());
  ASSERT_EQ(where.looked.size(), 2u);
  EXPECT_EQ(where.describeFailure(), "no usable content folder; looked in " + at("prefix/share/game/content") +
                                         " (install: missing), " + at("source/content") +
                                         " (build tree: incomplete: no input/actions.json)");
  // The folders beside and above the executable hold content but are never taken.
  EXPECT_EQ(where.describeFailure().find(at("prefix/bin/content")), std::string::npos);
}

TEST(ContentLocator, AFileIsNotAFolderAndNoPlaceIsNoSearch) {
  const fs::path file = fs::temp_directory_path() / "content_locator_plain_file";
  std::ofstream(file) << "x";
  engine::ContentSearch s;
  s.commandLineDir = file.string();
  EXPECT_EQ(engine::locateContent(s).looked.at(0).problem, "not a folder");
  fs::remove(file);
  const engine::ContentLocation none = engine::locateContent({});
  EXPECT_FALSE(none.found());
  EXPECT_TRUE(none.looked.empty());
  EXPECT_NE(none.describeFailure().find("no content folder is known"), std::string::npos);
}

TEST(ContentLocator, TheRunningProgramIsFoundWithoutItsName) {
  // The argument is deliberately no usable path, so an absolute, existing result cannot have come
  // from it.
  const std::string self = engine::currentExecutablePath("not-the-name");
  EXPECT_TRUE(fs::path(self).is_absolute());
  EXPECT_TRUE(fs::exists(self));
}

}  // namespace
