/*
 * Picks the file handler from one player preference: an absolute folder path gives the cloud
 * handler backed by that folder, while an empty or relative value gives the local handler.
 */
#include "persistence/filesystem/file_system_handler_choice.h"

#include "engine/assets/prefs_store.h"
#include "engine/base/log.h"
#include "persistence/filesystem/folder_cloud_store.h"
#include "persistence/filesystem/icloud_file_system_handler.h"
#include "persistence/profile/profile_storage.h"

namespace Vt::FileSystem {

std::shared_ptr<FileSystemImplementationBase> makeConfiguredFileSystemHandler() {
  const std::string folder = engine::PrefsStore::global().getString(kCloudFolderSetting, "");
  if (folder.empty()) return std::make_shared<QuernFileSystemHandler>();
  const std::filesystem::path path(folder);
  // A relative path would depend on the process's working directory, so it is logged and then
  // treated like no setting at all.
  if (!path.is_absolute()) {
    engine::Log::error(std::string("[FileSystem] The setting ") + kCloudFolderSetting +
                       " must name an absolute folder; files stay local.");
    return std::make_shared<QuernFileSystemHandler>();
  }
  auto handler = std::make_shared<iCloudFileSystemHandler>();
  handler->masterFile = GameSDK::Profiles::ProfileStorage::serializedProfileFilename;
  handler->kilnICloud = std::make_shared<FolderCloudStore>(path);
  return handler;
}

}  // namespace Vt::FileSystem
