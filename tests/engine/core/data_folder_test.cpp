/*
 * Checks where the game keeps its persistent data and what happens when that folder is prepared at
 * the start. The default folder is worked out from environment variables, with the account's home
 * as the last resort. Preparing creates the folder, tests that it can be written and clears out
 * old probe files; it returns a message on failure and nothing on success. The folder to prepare
 * is static state of Application, so it is set before each call.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/loop/application.h"
#include "engine/testing/engine_test.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;

// Sets or clears an environment variable for one test and puts the old value back.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    // The text is copied, because the pointer from getenv may become invalid once the variable is
    // changed.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    // A variable that was not set before is removed again and not left as an empty one, since the
    // two are different states.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  void set(const char* value) {
    if (value)
      ::setenv(name_, value, 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

// Asks the user database for the effective user's home and ignores HOME. It gives an empty text if
// there is no entry or no directory in it.
std::string accountHome() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

// The guards are members of the fixture, so the variables get their old values back after each
// test, even when an assertion ends it early.
class DataFolderTest : public engine::testing::EngineTest {
 protected:
  EnvGuard engineDir{"ENGINE_PERSISTENT_DATA"};
  EnvGuard xdg{"XDG_DATA_HOME"};
  EnvGuard home{"HOME"};
};

TEST_F(DataFolderTest, TheFolderIsThePlayersOwnAndNeverASharedOne) {
  // Cleared so that only the two variables in the table decide the outcome.
  engineDir.set(nullptr);
  const std::string account = accountHome();
  ASSERT_FALSE(account.empty()) << "the test account has no home";
  struct Case {
    const char* what;
    const char* xdgValue;
    const char* homeValue;
    std::string expected;
  };
  // A null value means the variable is unset, which is a separate case from the empty text. Only
  // absolute paths count; otherwise the next source in line is used.
  const Case cases[] = {
      {"XDG_DATA_HOME", "/xdg/data", "/home/h", "/xdg/data/BridgeGame"},
      {"HOME", nullptr, "/home/h", "/home/h/.local/share/BridgeGame"},
      {"a relative XDG_DATA_HOME is ignored", "relative/data", "/home/h", "/home/h/.local/share/BridgeGame"},
      {"an empty XDG_DATA_HOME is ignored", "", "/home/h", "/home/h/.local/share/BridgeGame"},
      {"neither: the account's home", nullptr, nullptr, account + "/.local/share/BridgeGame"},
      {"a relative HOME: the account's home", nullptr, "home", account + "/.local/share/BridgeGame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xdg.set(c.xdgValue);
    home.set(c.homeValue);
    const auto dir = Application::defaultPersistentDataDir();
    ASSERT_TRUE(dir.has_value());
    EXPECT_EQ(*dir, c.expected);
    // Searching backwards from position 0 can only match at the start, so the check fails if the
    // folder lies below the temporary directory.
    EXPECT_NE(dir->rfind(fs::temp_directory_path().string(), 0), 0u) << "a shared folder";
  }
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeOrWrittenIsAMessageForThePlayer) {
  // The tests run as root, who may write anywhere a mode allows: a path below a plain file
  // cannot be made, and /proc/self takes no new files even from root.
  const fs::path file = dataDir() / "plain-file";
  // The unnamed stream is closed at the end of the statement, so the file is complete before it is
  // used as a path.
  std::ofstream(file) << "x";
  struct Case {
    std::string dir;
    const char* says;
  };
  const Case cases[] = {
      {(file / "saves").string(), "cannot be created"},
      {file.string(), "Not a directory"},
      {"/proc/self", "cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    Application::setPersistentDataDir(c.dir);
    const auto problem = Application::preparePersistentDataDir();
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    // The message must name the folder too, so the player can tell which one is meant.
    EXPECT_NE(problem->find(c.dir), std::string::npos) << *problem;
  }
  Application::setPersistentDataDir((dataDir() / "fine").string());
  // The folder did not exist before, so success here also means that it was created.
  EXPECT_EQ(Application::preparePersistentDataDir(), std::nullopt);
  EXPECT_TRUE(fs::is_directory(dataDir() / "fine"));
  EXPECT_TRUE(fs::is_empty(dataDir() / "fine")) << "the write test leaves nothing behind";
}

// A kill between the probe's creation and its removal left ".write-test-*" files for good: the
// next start removes them, and nothing else.
TEST_F(DataFolderTest, ProbesLeftByAKilledRunAreRemovedAtTheNextStart) {
  const fs::path dir = dataDir() / "saves";
  // Creates the data folder too. The inner directory carries the probe prefix to show that the
  // name alone does not get it removed.
  fs::create_directories(dir / ".write-test-folder");
  // The first two names match the probe pattern. "write-test-kept" lacks the leading dot and must
  // stay, like the saved profile.
  for (const char* name : {".write-test-Ab12Cd", ".write-test-Zz99Yy", "Profile.dat", "write-test-kept"})
    std::ofstream(dir / name) << "x";
  Application::setPersistentDataDir(dir.string());
  EXPECT_EQ(Application::preparePersistentDataDir(), std::nullopt);
  EXPECT_FALSE(fs::exists(dir / ".write-test-Ab12Cd"));
  EXPECT_FALSE(fs::exists(dir / ".write-test-Zz99Yy"));
  EXPECT_TRUE(fs::exists(dir / "Profile.dat"));
  EXPECT_TRUE(fs::exists(dir / "write-test-kept"));
  EXPECT_TRUE(fs::is_directory(dir / ".write-test-folder")) << "only files are probes";
}

}  // namespace
