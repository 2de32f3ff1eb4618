// The profile through the cloud handler: the trailer behind the save container does not
// disturb reading it back, and the setting picks the handler.
#include <gtest/gtest.h>

#include "engine/assets/prefs_store.h"
#include "persistence/filesystem/cloud_tail.h"
#include "persistence/filesystem/file_system_handler_choice.h"
#include "persistence/filesystem/folder_cloud_store.h"
#include "persistence/filesystem/icloud_file_system_handler.h"
#include "tests/persistence/profile/profile_test_support.h"

namespace profiletest {
namespace {

namespace fs = std::filesystem;
using Vt::FileSystem::iCloudFileSystemHandler;

// A suite name of its own, with the fixture behaviour of ProfileTest unchanged.
class CloudProfileTest : public ProfileTest {};

TEST_F(CloudProfileTest, TheSettingPicksTheHandler) {
  EXPECT_NE(dynamic_cast<Vt::FileSystem::QuernFileSystemHandler*>(Vt::FileSystem::makeConfiguredFileSystemHandler().get()),
            nullptr);
  // A relative folder is refused with a log line, and the choice falls back to the local handler
  // instead of failing.
  engine::PrefsStore::global().setString(Vt::FileSystem::kCloudFolderSetting, "relative/cloud");
  EXPECT_NE(dynamic_cast<Vt::FileSystem::QuernFileSystemHandler*>(Vt::FileSystem::makeConfiguredFileSystemHandler().get()),
            nullptr);
  EXPECT_LOGGED(log(), "must name an absolute folder");
  engine::PrefsStore::global().setString(Vt::FileSystem::kCloudFolderSetting, (dataDir() / "cloud").string());
  // The handler is kept in a variable because cloud and store below are raw pointers into it. The
  // checks above use the pointer only within one expression, so a temporary is enough there.
  auto handler = Vt::FileSystem::makeConfiguredFileSystemHandler();
  auto* cloud = dynamic_cast<iCloudFileSystemHandler*>(handler.get());
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->masterFile, "Profile.dat");
  auto* store = dynamic_cast<Vt::FileSystem::FolderCloudStore*>(cloud->kilnICloud.get());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->folder(), dataDir() / "cloud");
}

TEST_F(CloudProfileTest, AProfileWithItsTrailerReadsBack) {
  const fs::path cloudDir = dataDir() / "cloud";
  fs::create_directories(cloudDir);
  engine::PrefsStore::global().setString(Vt::FileSystem::kCloudFolderSetting, cloudDir.string());
  ASSERT_TRUE(engine::PrefsStore::global().save());
  startProfiles(Vt::FileSystem::makeConfiguredFileSystemHandler());
  TextSection& levels = makeSection("Levels");
  levels.text = "L7";
  ASSERT_EQ(ProfilesHandler::instance()->save(), ProfilesHandler::SaveResult::Written);
  const std::string stored = fstest::fileText(profilePath());
  std::vector<std::uint8_t> bytes(stored.begin(), stored.end());
  EXPECT_TRUE(Vt::FileSystem::Tail::hasTail(bytes));
  // Both files are compared whole, so the cloud holds the same container and the same trailer as
  // the local profile.
  EXPECT_EQ(fstest::fileText(cloudDir / "Profile.dat"), stored);

  reboot();
  startProfiles(Vt::FileSystem::makeConfiguredFileSystemHandler());
  // Both copies carry the same version after the save, so the next start has nothing to transfer
  // and nothing to ask.
  EXPECT_LOGGED(log(), "Local == Cloud");
  // The section is created anew after the reboot and is given no text here, so "L7" can only come
  // from the stored file, read correctly despite the trailer behind it.
  EXPECT_EQ(makeSection("Levels").text, "L7");
}

}  // namespace
}  // namespace profiletest
