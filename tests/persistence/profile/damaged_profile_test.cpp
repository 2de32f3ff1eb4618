// Profiles that are damaged, unreadable or not files at all: every copy is kept, and nothing
// replaces a file the game could not read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/persistence/profile/profile_test_support.h"

namespace profiletest {
namespace {

namespace fs = std::filesystem;
using SaveResult = ProfilesHandler::SaveResult;

// Changes one byte and keeps the length, so the damage shows as a wrong checksum rather than a
// short file. XOR with a non-zero mask alters whatever byte is there (0x00 becomes 0x5a). The
// input must not be empty, since back() on an empty string is undefined.
std::string flipLastByte(std::string bytes) {
  bytes.back() = static_cast<char>(bytes.back() ^ 0x5a);
  return bytes;
}

// Answers Error when "Profile.dat" is read, as a file without read permission or with an I/O
// error does (the tests run as root, who may read any file, so the refusal is simulated).
class UnreadableProfileHandler : public Vt::FileSystem::QuernFileSystemHandler {
 public:
  // Public so that a test keeping the shared pointer can make the file readable again in the
  // middle of a run.
  bool unreadable = true;
  void readAllBytes(const std::string& fileName, std::shared_ptr<Vt::FileSystem::Response_Data> response) override {
    // The exact name is compared, so "Profile.dat.bak" still goes to the real handler and the
    // backup can be loaded while the profile itself is refused.
    if (fileName == "Profile.dat" && unreadable) {
      engine::Log::error("[QuernFileSystemHandler]: Could not read file \"" + fileName + "\": open: Permission denied");
      response->setResult(Vt::FileSystem::CallResult::Error);
      return;
    }
    QuernFileSystemHandler::readAllBytes(fileName, response);
  }
};

// Each round writes a different text, so the kept copies can be told apart and a copy overwritten
// by a later round would show.
TEST_F(ProfileTest, TwoDamagedProfilesInARowKeepBothCopies) {
  std::vector<std::string> damaged;
  for (const char* progress : {"first", "second", "third"}) {
    putProfile({{"Levels", progress}}, profilePath());
    // The damaged bytes are remembered before the start, because the start moves the file away and
    // puts another in its place.
    damaged.push_back(flipLastByte(fstest::fileText(profilePath())));
    fstest::putFile(profilePath(), damaged.back());
    reboot();
    startProfiles();
    EXPECT_LOGGED(log(), "[ProfilesHandler] Profile Deserialization failed: ChecksumMismatch");
  }
  // The oldest copy keeps the plain name and later ones count from 2: "first" is at .corrupt,
  // "second" at .corrupt.2 and "third" at .corrupt.3.
  EXPECT_EQ(fstest::fileText(corruptPath()), damaged[0]);
  EXPECT_EQ(fstest::fileText(dataDir() / "Profile.dat.corrupt.2"), damaged[1]);
  EXPECT_EQ(fstest::fileText(dataDir() / "Profile.dat.corrupt.3"), damaged[2]);
  EXPECT_LOGGED(log(), "[ProfileStorage] Kept the unreadable file aside as Profile.dat.corrupt.3");
}

TEST_F(ProfileTest, SomethingThatIsNotAFileAtTheProfileIsKeptAsideAndTheBackupRestored) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // Putting a file below the profile's path turns that path into a folder. Opening a FIFO for
  // reading normally blocks until a writer appears, so the start has to look at the file's type
  // before it opens anything.
  const Case cases[] = {
      {"a folder", [](const fs::path& p) { fstest::putFile(p / "inside.txt", "kept"); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // rfind with position 0 is a starts-with test, so the profile, its backup and the copies kept
    // by the previous case all go. remove_all is needed because one of them may be a folder with
    // contents.
    for (const auto& e : fs::directory_iterator(dataDir()))
      if (e.path().filename().string().rfind("Profile.dat", 0) == 0) fs::remove_all(e.path());
    // Only the backup holds "progress", so finding that text later proves where it was loaded
    // from.
    putProfile({{"Levels", "progress"}}, backupPath());
    c.make(profilePath());
    reboot();
    ProfilesHandler& profiles = startProfiles();
    EXPECT_LOGGED(log(), "[ProfilesHandler] Profile.dat is not a regular file; keeping it aside.");
    EXPECT_LOGGED(log(), "[ProfilesHandler] Restored the profile from Profile.dat.bak");
    EXPECT_EQ(makeSection("Levels").text, "progress");
    EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "progress"}}));
    EXPECT_EQ(profiles.save(), SaveResult::Written);
    // Only the folder has contents to compare; reading the FIFO for text could block the test.
    if (std::string(c.what) == "a folder") {
      EXPECT_EQ(fstest::fileText(corruptPath() / "inside.txt"), "kept");
    }
    // is_regular_file is also false when nothing is there, so the next check is needed to show
    // that the entry was moved here and not deleted.
    EXPECT_FALSE(fs::is_regular_file(corruptPath()));
    EXPECT_TRUE(fs::exists(fs::symlink_status(corruptPath())));
  }
}

// A link at the profile's or the backup's name once made every save fail in every run, and a
// 1 GiB sparse profile took 2 GB to read: the link itself (never its target) and the huge file
// are kept aside, the other copy is played from, and saves are written again.
TEST_F(ProfileTest, ALinkOrAHugeFileAtTheProfileOrItsBackupIsKeptAsideItself) {
  // A sibling of the data folder, named after it: a folder "a" gives "a-outside.txt" beside it.
  // Being outside, it is untouched by the clean-up between cases.
  const fs::path outside = dataDir().parent_path() / (dataDir().filename().string() + "-outside.txt");
  struct Case {
    const char* what;
    // Chooses which of the two names gets the odd entry; the other one gets the good profile.
    bool atBackup;
    std::function<void(const fs::path&)> make;
    // The type expected at the kept name, read without following links, so a copy of the target
    // would not pass for the link.
    fs::file_type keptAs;
  };
  const auto linkOut = [&](const fs::path& p) { fs::create_symlink(outside, p); };
  // The target is never created, so a check that follows the link reports that nothing exists
  // although the name is taken.
  const auto dangling = [&](const fs::path& p) { fs::create_symlink(dataDir() / "nowhere", p); };
  // resize_file needs an existing file, hence the one byte first. It then grows the file to 1 <<
  // 30 = 1073741824 bytes that read as zeros, normally without using the disk space.
  const auto huge = [](const fs::path& p) {
    fstest::putFile(p, "x");
    fs::resize_file(p, std::uintmax_t{1} << 30);
  };
  const Case cases[] = {
      {"a link out of the folder at the profile", false, linkOut, fs::file_type::symlink},
      {"a dangling link at the profile", false, dangling, fs::file_type::symlink},
      {"a huge sparse profile", false, huge, fs::file_type::regular},
      {"a link out of the folder at the backup", true, linkOut, fs::file_type::symlink},
      {"a dangling link at the backup", true, dangling, fs::file_type::symlink},
      {"a huge sparse backup", true, huge, fs::file_type::regular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dataDir()))
      if (e.path().filename().string().rfind("Profile.dat", 0) == 0) fs::remove_all(e.path());
    // Text and mode are set again for each case, so the checks at the end of a round compare
    // against a known state.
    fstest::putFile(outside, "not a profile");
    ::chmod(outside.c_str(), 0600);
    putProfile({{"Levels", "progress"}}, c.atBackup ? profilePath() : backupPath());
    c.make(c.atBackup ? backupPath() : profilePath());
    reboot();
    ProfilesHandler& profiles = startProfiles();
    EXPECT_EQ(makeSection("Levels").text, "progress");
    // One save must write both names again, including the one the odd entry occupied.
    EXPECT_EQ(profiles.save(), SaveResult::Written);
    EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "progress"}}));
    EXPECT_EQ(sectionsOf(backupPath()), (Sections{{"Levels", "progress"}}));
    // The kept name is built from the spoilt file's own name, so a bad backup does not take a name
    // meant for the profile.
    const fs::path kept = dataDir() / (c.atBackup ? "Profile.dat.bak.corrupt" : "Profile.dat.corrupt");
    // symlink_status describes the link itself; status would follow it and report a dangling link
    // as not found.
    EXPECT_EQ(fs::symlink_status(kept).type(), c.keptAs);
    // The target of a link is never written, moved or changed.
    EXPECT_EQ(fstest::fileText(outside), "not a profile");
    // Expects exactly 0600. A change of mode made through the link would land on this file and
    // show here.
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  fs::remove(outside);
}

TEST_F(ProfileTest, AFolderThatCannotBeMovedAsideRefusesSavesInsteadOfFailingEachOne) {
  fstest::putFile(profilePath() / "inside.txt", "kept");
  // Every name it could be kept under is taken by a non-empty folder.
  fstest::putFile(corruptPath() / "x", "x");
  // Together with the plain name this blocks 1000 names. Each folder gets a child "x" because a
  // rename may replace an empty folder but not one with contents.
  for (int i = 2; i <= 1000; ++i) fs::create_directories(dataDir() / ("Profile.dat.corrupt." + std::to_string(i)) / "x");
  ProfilesHandler& profiles = startProfiles();
  EXPECT_LOGGED(log(), "[ProfileStorage] Could not keep the unreadable file aside");
  EXPECT_LOGGED(log(), "[ProfilesHandler] Something that is not a file is at Profile.dat and could not be moved; "
                       "saving is held back for this run.");
  // HeldBack, not WriteFailed: the save is refused before a write is tried, so no rename error is
  // logged either.
  EXPECT_EQ(profiles.save(), SaveResult::HeldBack);
  EXPECT_NOT_LOGGED(log(), "rename");
  EXPECT_EQ(fstest::fileText(profilePath() / "inside.txt"), "kept");
}

TEST_F(ProfileTest, AProfileThatCannotBeReadIsNeitherResetNorReplaced) {
  putProfile({{"Levels", "newest"}}, profilePath());
  // Compared byte for byte in both rounds, so even rewriting the file with equal sections would be
  // noticed if its bytes differed.
  const std::string original = fstest::fileText(profilePath());
  for (const bool withBackup : {false, true}) {
    SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
    // Removing a missing file is not an error, so this also works in the round that has no backup
    // yet.
    fs::remove(backupPath());
    if (withBackup) putProfile({{"Levels", "older"}}, backupPath());
    reboot();
    ProfilesHandler& profiles = startProfiles(std::make_shared<UnreadableProfileHandler>());
    EXPECT_LOGGED(log(), "[ProfilesHandler] Profile.dat exists but cannot be read; it is left as it is; saving is "
                         "held back for this run.");
    EXPECT_NOT_LOGGED(log(), "Deserialization failed");
    // The backup, when there is one, is played from; nothing is written either way.
    EXPECT_EQ(makeSection("Levels").text, withBackup ? "older" : "initial");
    EXPECT_EQ(profiles.save(), SaveResult::HeldBack);
    EXPECT_EQ(fstest::fileText(profilePath()), original);
    // The profile is not moved aside either: a read error says nothing about its contents, which
    // may be good.
    EXPECT_FALSE(fs::exists(corruptPath()));
    if (withBackup) {
      EXPECT_EQ(sectionsOf(backupPath()), (Sections{{"Levels", "older"}}));
    }
  }
}

TEST_F(ProfileTest, AHeldBackSaveLooksAtTheFileAgainAndTellsThePlayerOnce) {
  putProfile({{"Levels", "newest"}}, profilePath());
  const std::string original = fstest::fileText(profilePath());
  auto handler = std::make_shared<UnreadableProfileHandler>();
  // The test and the file system share this one handler, so changing its flag later affects the
  // running game.
  ProfilesHandler& profiles = startProfiles(handler);
  TextSection& levels = makeSection("Levels");
  EXPECT_TRUE(profiles.savesHeldBack());
  // Taking the notice also clears it, so the second call answers false although saves are still
  // held back.
  EXPECT_TRUE(profiles.takeHeldBackNotice());
  EXPECT_FALSE(profiles.takeHeldBackNotice()) << "told once";
  EXPECT_EQ(profiles.save(), SaveResult::HeldBack);
  EXPECT_EQ(profiles.lastSaveResult(), SaveResult::HeldBack);
  EXPECT_EQ(fstest::fileText(profilePath()), original);
  // Once the file reads again, it is kept aside before the next save replaces it.
  handler->unreadable = false;
  // There is no backup, so the section began from "initial"; this text stands for what was played
  // while the file was unreadable.
  levels.text = "played";
  EXPECT_EQ(profiles.save(), SaveResult::Written);
  EXPECT_FALSE(profiles.savesHeldBack());
  // Both sides survive: the unread "newest" data under the kept name and the "played" data in the
  // profile.
  EXPECT_EQ(fstest::fileText(corruptPath()), original);
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "played"}}));
  EXPECT_FALSE(profiles.takeHeldBackNotice());
}

// The complete profile must load as usual; the partial temporary files are deleted, not taken for
// a newer save.
TEST_F(ProfileTest, TempFilesLeftByAKillAreRemovedAtStartUp) {
  putProfile({{"Levels", "saved"}}, profilePath());
  fstest::putFile(dataDir() / "Profile.dat.tmp", "half a profi");
  fstest::putFile(dataDir() / "Profile.dat.bak.tmp", "half a back");
  startProfiles();
  EXPECT_FALSE(fs::exists(dataDir() / "Profile.dat.tmp"));
  EXPECT_FALSE(fs::exists(dataDir() / "Profile.dat.bak.tmp"));
  EXPECT_EQ(makeSection("Levels").text, "saved");
}

}  // namespace
}  // namespace profiletest
