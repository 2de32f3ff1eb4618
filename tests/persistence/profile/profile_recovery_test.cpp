/*
 * Runs the profile through bad or missing files, interrupted writes and a deletion by button, and
 * compares what is left on disk with what the sections hold. Files are put in place before
 * startProfiles, which loads them, and sections are made afterwards so that they are fed from the
 * loaded data. A handler with a switchable rename failure makes a chosen write fail while the
 * start-up runs normally. The deletion tests also step the application until the restart has
 * destroyed the old profile owner.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/app_restarter.h"
#include "engine/ui/selectable.h"
#include "persistence/profile/delete_savegame_button.h"
#include "tests/persistence/profile/profile_test_support.h"

namespace profiletest {
namespace {

namespace fs = std::filesystem;
using SaveResult = ProfilesHandler::SaveResult;
using Vt::Essentials::AppRestarter;

// Follows the contract of rename: -1 for failure with the reason in errno, so the caller takes its
// ordinary error path.
int failingRename(const char*, const char*) {
  errno = EIO;
  return -1;
}

// The local handler whose replace stops before the rename, as an interrupted write would.
class RenameFailingHandler : public Vt::FileSystem::QuernFileSystemHandler {
 public:
  // Off at first so that writes during start-up succeed; a test turns it on just before the write
  // that has to fail.
  bool fail = false;

 protected:
  // Only the rename step is exchanged. The rest of the durable replace runs as usual, so a failure
  // comes after the new bytes were prepared and before they take the target's name.
  engine::AtomicWriteResult replaceFile(const fs::path& target, const std::vector<std::uint8_t>& bytes) override {
    return Vt::FileSystem::replaceFileDurably(target, bytes, fail ? &failingRename : nullptr);
  }
};

// The mask is not zero, so the last byte is sure to differ (0x01 becomes 0x5b) and the checksum no
// longer matches. Needs at least one byte.
std::string flipLastByte(std::string bytes) {
  bytes.back() = static_cast<char>(bytes.back() ^ 0x5a);
  return bytes;
}

// With no backup to restore, the start falls back to an empty profile, but only after the damaged
// bytes have a name of their own.
TEST_F(ProfileTest, ACorruptFileIsKeptAsideBeforeAFreshProfileIsWritten) {
  putProfile({{"Levels", "progress"}}, profilePath());
  const std::string corrupt = flipLastByte(fstest::fileText(profilePath()));
  fstest::putFile(profilePath(), corrupt);
  startProfiles();
  EXPECT_LOGGED(log(), "[ProfilesHandler] Profile Deserialization failed: ChecksumMismatch");
  EXPECT_EQ(fstest::fileText(corruptPath()), corrupt);
  EXPECT_EQ(sectionsOf(profilePath()), Sections{});
  EXPECT_EQ(makeSection("Levels").text, "initial");
}

TEST_F(ProfileTest, UnusableFilesAreRestoredFromTheBackup) {
  struct Case {
    const char* name;
    // Receives the fixture because these lambdas capture nothing and need its paths.
    std::function<void(ProfileTest&)> spoil;
    // A missing file has no failure to report, so that case names the restore line itself.
    const char* line;
  };
  const Case cases[] = {
      {"checksum", [](ProfileTest& t) { fstest::putFile(t.profilePath(), flipLastByte(fstest::fileText(t.profilePath()))); },
       "[ProfilesHandler] Profile Deserialization failed: ChecksumMismatch"},
      {"undecodable sections",
       [](ProfileTest& t) {
         ::SerializedProfile model;
         model.profileData = std::vector<std::uint8_t>{7, 0, 0, 0, 1};  // seven sections promised, none there
         std::vector<std::uint8_t> out;
         // The bad section list is packed by the real serializer, so the file around it is well
         // formed and loading gets past the checksum before it fails on the list.
         Vt::Serializer::ProtoBufModelsSerializer::serialize(Vt::Serializer::DataProfileSerializer(), &model, nullptr,
                                                             true, out);
         fstest::putFile(t.profilePath(), std::string(out.begin(), out.end()));
       },
       "[ProfilesHandler] Profile Deserialization failed: the section list cannot be decoded"},
      {"missing", [](ProfileTest& t) { fs::remove(t.profilePath()); }, "[ProfilesHandler] Restored the profile from Profile.dat.bak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the copy kept by the previous case, so that copies do not pile up from round to
    // round.
    fs::remove_all(corruptPath());
    putProfile({{"Levels", "progress"}}, profilePath());
    putProfile({{"Levels", "progress"}}, backupPath());
    c.spoil(*this);
    reboot();
    // Without this the restore line of an earlier case could satisfy the checks of this one.
    log().clear();
    startProfiles();
    EXPECT_LOGGED(log(), c.line);
    EXPECT_LOGGED(log(), "[ProfilesHandler] Restored the profile from Profile.dat.bak");
    // A new empty profile must not be made while a good backup exists, as it would discard the
    // progress.
    EXPECT_NOT_LOGGED(log(), "Creating new");
    EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "progress"}}));
    EXPECT_EQ(makeSection("Levels").text, "progress");
  }
}

// With both copies unusable, each is kept under its own name and the player starts from an empty
// profile.
TEST_F(ProfileTest, AnUnusableBackupIsKeptAsideToo) {
  putProfile({{"Levels", "main"}}, profilePath());
  fstest::putFile(profilePath(), flipLastByte(fstest::fileText(profilePath())));
  fstest::putFile(backupPath(), "not a profile");
  startProfiles();
  EXPECT_LOGGED(log(), "[ProfilesHandler] Profile backup unusable");
  EXPECT_EQ(fstest::fileText(dataDir() / "Profile.dat.bak.corrupt"), "not a profile");
  EXPECT_TRUE(fs::exists(corruptPath()));
  EXPECT_EQ(sectionsOf(profilePath()), Sections{});
}

TEST_F(ProfileTest, AWriteInterruptedBeforeTheRenameLeavesThePreviousFileIntact) {
  putProfile({{"Levels", "saved"}}, profilePath());
  auto handler = std::make_shared<RenameFailingHandler>();
  ProfilesHandler& profiles = startProfiles(handler);
  // Read after the start, so that anything written by the start itself is part of the comparison.
  const std::string previous = fstest::fileText(profilePath());
  TextSection& levels = makeSection("Levels");
  levels.text = "unsaved";
  handler->fail = true;
  EXPECT_EQ(profiles.save(), SaveResult::WriteFailed);
  EXPECT_LOGGED(log(), "[ProfileStorage] Error writing profile!");
  // A failed write has to bring the state back to Loaded; otherwise the retry below would be
  // refused.
  EXPECT_EQ(profiles.profileState(), State::Loaded);
  EXPECT_EQ(fstest::fileText(profilePath()), previous);
  // The prepared temporary file is removed on failure, not left for the next start.
  EXPECT_FALSE(fs::exists(dataDir() / "Profile.dat.tmp"));
  // The next save tries again.
  handler->fail = false;
  // The section still holds "unsaved" in memory and is serialized afresh, so the retry loses
  // nothing.
  EXPECT_EQ(profiles.save(), SaveResult::Written);
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "unsaved"}}));
  EXPECT_EQ(sectionsOf(backupPath()), (Sections{{"Levels", "unsaved"}}));
}

// Deletion through a real push button.
class DeleteSavegameTest : public ProfileTest {
 protected:
  // The object stays inactive until both components are on it, so the delete component finds its
  // button when it is enabled. The two steps let both start before a press.
  Vt::GameSDK::Profiles::DeleteSavegameButton& makeDeleteButton() {
    auto& o = engine::SceneObject::create("Delete");
    o.setActive(false);
    o.addComponent<engine::ui::Button>();
    auto& button = o.addComponent<Vt::GameSDK::Profiles::DeleteSavegameButton>();
    o.setActive(true);
    step(2);
    return button;
  }
  static void press(engine::Component& c) { c.getComponent<engine::ui::Button>()->press(); }
};

TEST_F(DeleteSavegameTest, DeletingTheSaveGameKeepsOnlyClearedRegisteredSectionsAndRestarts) {
  putProfile({{"Levels", "L9"}, {"Rating", "1"}, {"Cairn", "c"}}, profilePath());
  // A Ref turns false when its object is destroyed, which the wait below relies on; a plain
  // reference would dangle after the restart.
  engine::Ref<ProfilesHandler> profiles(&startProfiles());
  makeSection("Levels");
  auto& button = makeDeleteButton();
  press(button);
  // The blocking write ends the deletion within the click; the restart follows.
  EXPECT_FALSE(button.deleting());
  EXPECT_TRUE(AppRestarter::restarting());
  // Levels is registered, so it is cleared and saved. Rating and Cairn have no handler here and
  // are dropped instead of being carried over as in an ordinary save.
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "cleared"}}));
  // Waits for the old owner to be gone and the restarter to be idle; the limit of 30 makes a stuck
  // restart fail the test instead of hanging it.
  ASSERT_TRUE(app().stepUntil([&] { return !profiles && !AppRestarter::restarting(); }, 30));
  EXPECT_NOT_LOGGED(log(), "[AppRestarter] Restart failed.");
  // Checked again because shutting down the old scene must not write the deleted data back.
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "cleared"}}));
  // After the restart the handler starts from its stored cleared data, the others from scratch.
  reboot();
  startProfiles();
  EXPECT_EQ(makeSection("Levels").text, "cleared");
  EXPECT_EQ(makeSection("Rating").text, "initial");
}

TEST_F(DeleteSavegameTest, ASecondDeletionBeforeTheRestartDoesNotRestartTwice) {
  putProfile({{"Levels", "L9"}}, profilePath());
  engine::Ref<ProfilesHandler> profiles(&startProfiles());
  makeSection("Levels");
  auto& button = makeDeleteButton();
  press(button);
  ASSERT_TRUE(AppRestarter::restarting());
  // The first press has already written, so only a rise in this count shows that the second press
  // wrote too.
  const int writesBefore = log().count("[ProfileStorage] Writing profile complete");
  press(button);
  EXPECT_GT(log().count("[ProfileStorage] Writing profile complete"), writesBefore);
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "cleared"}}));
  ASSERT_TRUE(app().stepUntil([&] { return !profiles && !AppRestarter::restarting(); }, 30));
  // Nothing is left to restart again.
  step(5);
  EXPECT_FALSE(AppRestarter::restarting());
  EXPECT_NOT_LOGGED(log(), "[AppRestarter] Restart failed.");
}

TEST_F(DeleteSavegameTest, ADeletionWhoseWriteFailsDoesNotRestart) {
  putProfile({{"Levels", "L9"}}, profilePath());
  auto handler = std::make_shared<RenameFailingHandler>();
  engine::Ref<ProfilesHandler> profiles(&startProfiles(handler));
  makeSection("Levels");
  auto& button = makeDeleteButton();
  // Set after the start, so that only the deletion's own write fails.
  handler->fail = true;
  press(button);
  EXPECT_FALSE(AppRestarter::restarting());
  // A restart might begin some frames after the click, so the check is repeated five frames later.
  step(5);
  EXPECT_FALSE(AppRestarter::restarting());
  EXPECT_TRUE(profiles) << "nothing was destroyed";
  EXPECT_FALSE(button.deleting());
  EXPECT_LOGGED(log(), "[DeleteSavegameButton] Deleting the save game failed; the game is not restarted.");
  // L9 is still stored because the file is replaced only by the rename, which failed.
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "L9"}}));
}

}  // namespace
}  // namespace profiletest
