// The bridge file: what reads, and every malformed line named with its line and column while
// the other lines are still checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/verification/bridge_file.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::BridgeFile;

TEST(BridgeFile, PointsAndLinksReadInOrder) {
  std::vector<std::string> errors;
  auto file = BridgeFile::parse("# a bridge\nanchor L -4 0\n  joint A -2.5 1 # comment\n\nlink L A Wood\n", "b.bridge", errors);
  ASSERT_TRUE(file) << (errors.empty() ? "" : errors[0]);
  ASSERT_EQ(file->points.size(), 2u);
  EXPECT_TRUE(file->points.at("L").anchor);
  EXPECT_FALSE(file->points.at("A").anchor);
  EXPECT_FLOAT_EQ(file->points.at("A").position_PS.x, -2.5f);
  ASSERT_EQ(file->links.size(), 1u);
  EXPECT_EQ(file->links[0].material, "Wood");
  EXPECT_EQ(file->links[0].line, 5);
}

// The empty bridge is a check of its own: what the level does with nothing built.
TEST(BridgeFile, AFileWithoutLinksIsTheEmptyBridge) {
  for (const char* text : {"", "# nothing\n\n", "anchor L -4 0\n"}) {
    std::vector<std::string> errors;
    auto file = BridgeFile::parse(text, "b", errors);
    ASSERT_TRUE(file) << text << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(file->links.empty()) << text;
    EXPECT_TRUE(errors.empty()) << text;
  }
}

TEST(BridgeFile, MalformedLinesAreNamedWithLineAndColumn) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"anchor L -4\nlink L L wood\n", "b:1:1: anchor needs a name and two coordinates"},
      {"joint A x 0\n", "b:1:9: not a number: 'x'"},
      {"joint A 0 nan\n", "b:1:11: not a number: 'nan'"},
      {"joint A 0 0\njoint A 1 0\n", "b:2:7: the point 'A' is named twice"},
      {"joint A 0 0\nlink A B wood\n", "b:2:8: unknown point 'B' (declare it above)"},
      {"joint A 0 0\nlink A A wood\n", "b:2:8: a link needs two different points"},
      {"beam A B\n", "b:1:1: unknown statement 'beam' (anchor, joint or link)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(BridgeFile::parse(c.text, "b", errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    EXPECT_EQ(errors[0], c.error);
  }
  // Every bad line is reported, not only the first.
  std::vector<std::string> errors;
  EXPECT_FALSE(BridgeFile::parse("joint A q 0\nbeam\njoint B 0 0\nlink B C wood\n", "b", errors));
  EXPECT_EQ(errors.size(), 3u);
}

TEST(BridgeFile, AMissingFileIsRefused) {
  std::vector<std::string> errors;
  EXPECT_FALSE(BridgeFile::load("/nonexistent/x.bridge", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("/nonexistent/x.bridge: cannot be read (", 0), 0u) << errors[0];
  // Neither a folder nor a device is read (/dev/zero once ran until memory was gone).
  for (const char* path : {"/", "/dev/zero"}) {
    errors.clear();
    EXPECT_FALSE(BridgeFile::load(path, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::string(path) + ": cannot be read (not a regular file)");
  }
}

}  // namespace
}  // namespace levelstest
