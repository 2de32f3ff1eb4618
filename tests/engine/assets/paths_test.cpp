#include "engine/assets/paths.h"

#include <fstream>

#include "test_support.h"

namespace {

class PathsTest : public testsupport::TempDirTest {};

TEST_F(PathsTest, SafeJoinTable) {
  struct Case {
    const char* name;
    bool asName;      // accepted by safeJoin
    bool asRelative;  // accepted by safeJoinRelative
  };
  const Case cases[] = {
      {"serializedscenesdata", true, true},
      {"Level 01.prefab", true, true},
      {"..hidden", true, true},  // dots inside a name are fine
      {"Levels/Level01", false, true},
      {"", false, false},
      {".", false, false},
      {"..", false, false},
      {"../escape", false, false},
      {"a/../../b", false, false},
      {"a//b", false, false},
      {"a/", false, false},
      {"/etc/passwd", false, false},
      {"a\\b", false, false},
      {"..\\up", false, false},
      {"C:evil", false, false},
  };
  for (const auto& c : cases) {
    const auto joined = engine::paths::safeJoin(dir_, c.name);
    EXPECT_EQ(joined.has_value(), c.asName) << '"' << c.name << '"';
    if (joined) {
      EXPECT_EQ(*joined, dir_ / c.name);
    }
    EXPECT_EQ(engine::paths::safeJoinRelative(dir_, c.name).has_value(), c.asRelative) << '"' << c.name << '"';
  }
  // A name with a NUL byte would be cut short by the system.
  EXPECT_FALSE(engine::paths::safeJoin(dir_, std::string_view("a\0b", 3)).has_value());
  EXPECT_GE(countLogs(engine::LogType::Error, "Refused"), 10);
}

TEST_F(PathsTest, NoLinkBelowSeesEveryLinkOnTheWayAndNothingElse) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_ / "music");
  std::ofstream(dir_ / "music" / "theme.ogg") << "x";
  fs::create_directory_symlink(dir_ / "music", dir_ / "tunes");
  fs::create_symlink(dir_ / "music" / "theme.ogg", dir_ / "music" / "alias.ogg");
  std::ofstream(dir_ / "plain") << "x";
  struct Case {
    const char* relative;
    bool noLink;
  };
  const Case cases[] = {
      {"music/theme.ogg", true},
      {"music/missing.ogg", true},     // nothing there, so no link either
      {"missing/deeper/file", true},
      {"plain/below", true},           // a file is no folder: nothing below it
      {"tunes/theme.ogg", false},      // a linked folder on the way
      {"music/alias.ogg", false},      // a link at the end
      {"tunes", false},
      {"", false},
      {".", false},
      {"music/../plain", false},
      {"/etc/passwd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::paths::noLinkBelow(dir_, c.relative), c.noLink) << c.relative;
}

}  // namespace
