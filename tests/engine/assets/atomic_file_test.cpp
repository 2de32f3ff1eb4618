/*
 * Checks the atomic file writer and its matching reader against awkward file system states in a
 * temporary folder. The writer goes through a neighbour of the target named with ".tmp", so the
 * tests plant links or stale files at that name first and then inspect both the target and what
 * the link pointed to. The reader is checked for its error texts and for keeping bytes unchanged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/assets/atomic_file.h"
#include "tests/engine/assets/test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::readWholeFile;
using engine::writeFileAtomically;

class AtomicFileTest : public testsupport::TempDirTest {
 protected:
  // Uses lstat so that a link would report its own mode, not that of the file behind it. The mask
  // keeps the set-id and sticky bits next to the permission bits.
  static mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }
};

TEST_F(AtomicFileTest, ALinkPlantedAtTheTempFileIsReplacedNeverWrittenThrough) {
  const fs::path outside = dir_ / "outside";
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  struct Case {
    const char* what;
    bool victimExists;
  };
  for (const Case c : {Case{"link to a file", true}, Case{"dangling link", false}}) {
    SCOPED_TRACE(c.what);
    // Each pass starts with a fresh outside folder, otherwise the victim of the first pass would
    // still exist in the dangling case.
    fs::remove_all(outside);
    fs::create_directories(outside);
    const fs::path victim = outside / "victim";
    if (c.victimExists) {
      writeFile(victim, "not yours");
      fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    }
    const fs::path target = data / "Profile.dat";
    // create_symlink fails if the name is taken. The target itself stays from the first pass, so
    // the second one overwrites an existing file.
    fs::remove(target.string() + ".tmp");
    fs::create_symlink(victim, target.string() + ".tmp");

    const auto result = writeFileAtomically(target, "saved", 0644);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readFile(target), "saved");
    // symlink_status looks at the entry itself. Following it would accept a target that had become
    // a link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(target.string() + ".tmp")));
    if (c.victimExists) {
      EXPECT_EQ(readFile(victim), "not yours");
      EXPECT_EQ(modeOf(victim), 0600u);
    } else {
      // Writing through a dangling link would have created the victim, so its absence shows that
      // the link was not followed.
      EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
    }
  }
}

TEST_F(AtomicFileTest, TheNewFileHasExactlyTheAskedModeWhateverTheUmaskAndAStaleTempFile) {
  const fs::path target = dir_ / "secret";
  writeFile(target.string() + ".tmp", "stale");
  fs::permissions(target.string() + ".tmp", fs::perms::all);
  // With a umask of 0 the system removes no permission bits, and the stale file has all of them,
  // so 0600 can only come from the writer. The old umask is put back before the assertions because
  // a failing ASSERT leaves the test at once.
  const mode_t previous = ::umask(0);
  const auto result = writeFileAtomically(target, "x", S_IRUSR | S_IWUSR);
  ::umask(previous);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.replaced);
  EXPECT_EQ(modeOf(target), 0600u);
  EXPECT_EQ(readFile(target), "x");
}

TEST_F(AtomicFileTest, ReadingTellsWhyAFileCannotBeRead) {
  std::string error;
  EXPECT_FALSE(readWholeFile(dir_ / "missing", &error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  // A FIFO would block a plain reader forever.
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(readWholeFile(fifo, &error));
  EXPECT_EQ(error, "not a regular file");
  EXPECT_FALSE(readWholeFile(dir_, &error));
  EXPECT_EQ(error, "not a regular file");
  // The explicit length keeps the NUL byte, which a plain literal would end at.
  writeFile(dir_ / "file", std::string("a\0b", 3));
  EXPECT_EQ(readWholeFile(dir_ / "file"), std::string("a\0b", 3));
}

}  // namespace
