// Every system call of one profile save failed in turn: the save must report what reached the
// disk, and no profile may ever be lost.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "persistence/filesystem/durable_file.h"
#include "tests/persistence/profile/profile_test_support.h"

namespace profiletest {
namespace {

namespace fs = std::filesystem;
using SaveResult = ProfilesHandler::SaveResult;

// Real calls, except that the Nth one (counted from 1) fails with `error`, once or from then
// on. A failed close still closes, as the kernel does, so no descriptor leaks.
class FailingCalls : public engine::FileCalls {
 public:
  int failAt = 0;  // 0: never
  bool fromThenOn = false;
  int error = EIO;
  int count = 0;
  std::vector<std::string> trace;

  int open(const char* path, int flags, mode_t mode) override {
    if (fails("open", path)) return -1;
    return FileCalls::open(path, flags, mode);
  }
  int fchmod(int fd, mode_t mode) override { return fails("fchmod", "") ? -1 : FileCalls::fchmod(fd, mode); }
  ssize_t write(int fd, const void* data, size_t size) override {
    return fails("write", "") ? -1 : FileCalls::write(fd, data, size);
  }
  int fsync(int fd) override { return fails("fsync", "") ? -1 : FileCalls::fsync(fd); }
  int close(int fd) override {
    const bool failed = fails("close", "");
    const int rc = FileCalls::close(fd);
    if (failed) {
      errno = error;
      return -1;
    }
    return rc;
  }
  int rename(const char* from, const char* to) override {
    return fails("rename", fs::path(to).filename().c_str()) ? -1 : FileCalls::rename(from, to);
  }
  int unlink(const char* path) override {
    return fails("unlink", fs::path(path).filename().c_str()) ? -1 : FileCalls::unlink(path);
  }

 private:
  bool fails(const char* call, const char* path) {
    ++count;
    trace.push_back(std::to_string(count) + ":" + call + (*path ? std::string(" ") + fs::path(path).filename().string() : ""));
    const bool fail = failAt > 0 && (fromThenOn ? count >= failAt : count == failAt);
    if (fail) errno = error;
    return fail;
  }
};

class FailingCallsHandler : public Vt::FileSystem::QuernFileSystemHandler {
 public:
  FailingCalls* calls = nullptr;

 protected:
  engine::AtomicWriteResult replaceFile(const fs::path& target, const std::vector<std::uint8_t>& bytes) override {
    if (!calls) return Vt::FileSystem::replaceFileDurably(target, bytes);
    return Vt::FileSystem::replaceFileDurably(target, bytes, *calls);
  }
};

class SaveFailureTest : public ProfileTest {
 protected:
  // Old progress on disk, loaded, then changed in memory; the save runs with `calls`.
  SaveResult saveWith(FailingCalls& calls) {
    auto handler = std::make_shared<FailingCallsHandler>();
    ProfilesHandler& profiles = startProfiles(handler);
    TextSection& levels = makeSection("Levels");
    EXPECT_EQ(levels.text, "old");
    levels.text = "new";
    handler->calls = &calls;
    const SaveResult result = profiles.save();
    handler->calls = nullptr;
    return result;
  }
  void prepare() {
    for (const char* name : {"Profile.dat", "Profile.dat.bak", "Profile.dat.tmp", "Profile.dat.bak.tmp"})
      fs::remove(dataDir() / name);
    putProfile(old, profilePath());
    putProfile(old, backupPath());
  }
  const Sections old{{"Levels", "old"}};
  const Sections fresh{{"Levels", "new"}};
};

TEST_F(SaveFailureTest, EveryFailedCallOfASaveIsReportedAndLosesNoProfile) {
  prepare();
  FailingCalls dry;
  ASSERT_EQ(saveWith(dry), SaveResult::Written);
  const int calls = dry.count;
  // Two files, each: stale-temp unlink, open, fchmod, write, fsync, close, rename, and the
  // folder's open, fsync, close.
  ASSERT_GE(calls, 18) << ::testing::PrintToString(dry.trace);

  std::map<int, int> seen;
  for (const int error : {EIO, ENOSPC}) {
    for (const bool fromThenOn : {false, true}) {
      for (int n = 1; n <= calls; ++n) {
        FailingCalls failing;
        failing.failAt = n;
        failing.fromThenOn = fromThenOn;
        failing.error = error;
        const std::string what = std::string(std::strerror(error)) + (fromThenOn ? ", from then on" : ", once") +
                                 ", at " + (n - 1 < static_cast<int>(dry.trace.size()) ? dry.trace[n - 1] : "?");
        SCOPED_TRACE(what);
        reboot();
        prepare();
        log().clear();
        const SaveResult result = saveWith(failing);

        // What the save answered matches the files.
        const Sections main = sectionsOf(profilePath());
        const Sections backup = sectionsOf(backupPath());
        EXPECT_TRUE(backup == old || backup == fresh);
        switch (result) {
          case SaveResult::Written:
            // Only a failed clean-up of a temp that was not there may pass unnoticed.
            EXPECT_EQ(main, fresh);
            EXPECT_EQ(backup, fresh);
            EXPECT_EQ(log().count("[ProfileStorage] Error", engine::LogType::Error), 0) << log().dump();
            break;
          case SaveResult::BackupFailed:
            EXPECT_EQ(main, fresh);
            EXPECT_LOGGED(log(), "[ProfileStorage] Error writing profile backup!");
            break;
          case SaveResult::NotDurable:
            EXPECT_EQ(main, fresh);
            EXPECT_LOGGED(log(), "[ProfileStorage] The profile was written but may not survive a power loss!");
            break;
          case SaveResult::WriteFailed:
            EXPECT_EQ(main, old);
            EXPECT_LOGGED(log(), "[ProfileStorage] Error writing profile!");
            break;
          default:
            ADD_FAILURE() << "unexpected save result " << static_cast<int>(result);
        }
        // Only the stale-temp removals (the first call of each file) may fail unreported: the
        // exclusive create after them still succeeds.
        const bool staleRemoval = dry.trace[n - 1].find(":unlink") != std::string::npos;
        if (!fromThenOn && !staleRemoval) {
          EXPECT_NE(result, SaveResult::Written);
        }
        ++seen[static_cast<int>(result)];

        // A following start recovers the newest valid copy, and the next save writes both.
        reboot();
        ProfilesHandler& profiles = startProfiles();
        TextSection& levels = makeSection("Levels");
        EXPECT_EQ(levels.text, main.front().second);
        EXPECT_EQ(profiles.save(), SaveResult::Written);
        EXPECT_EQ(sectionsOf(backupPath()), sectionsOf(profilePath()));
      }
    }
  }
  // Every kind of answer came up, so each branch above was checked.
  for (SaveResult r : {SaveResult::Written, SaveResult::BackupFailed, SaveResult::NotDurable, SaveResult::WriteFailed})
    EXPECT_GT(seen[static_cast<int>(r)], 0) << static_cast<int>(r);
  EXPECT_EQ(calls, 20) << ::testing::PrintToString(dry.trace);
}

TEST_F(SaveFailureTest, AFailedCleanUpOfTheTempFileIsLogged) {
  prepare();
  FailingCalls failing;
  failing.failAt = 4;  // the write of "Profile.dat.tmp"
  failing.fromThenOn = true;
  EXPECT_EQ(saveWith(failing), SaveResult::WriteFailed);
  EXPECT_LOGGED(log(), "[AtomicFile] Could not remove the temp file");
  // The next start removes what the failed clean-up left.
  ASSERT_TRUE(fs::exists(dataDir() / "Profile.dat.tmp"));
  reboot();
  startProfiles();
  EXPECT_FALSE(fs::exists(dataDir() / "Profile.dat.tmp"));
}

}  // namespace
}  // namespace profiletest
