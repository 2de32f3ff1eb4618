/*
 * Polls the folder-backed cloud store at most once per interval, provided the facade is
 * initialized and its handler holds such a store.
 */
#include "persistence/filesystem/folder_cloud_store_poller.h"

#include "persistence/filesystem/file_system.h"
#include "persistence/filesystem/folder_cloud_store.h"
#include "persistence/filesystem/icloud_file_system_handler.h"

namespace Vt::FileSystem {

void FolderCloudStorePoller::onFrame() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < std::chrono::duration<double>(intervalSeconds)) return;
  // Set before the checks, so a frame that finds no store also waits a full interval.
  last_ = now;
  FileSystem* fs = FileSystem::instance();
  if (!fs || fs->systemState() != Essentials::SystemState::Initialized) return;
  auto* handler = dynamic_cast<iCloudFileSystemHandler*>(fs->implementation.get());
  if (!handler) return;
  if (auto* store = dynamic_cast<FolderCloudStore*>(handler->kilnICloud.get())) store->poll();
}

}  // namespace Vt::FileSystem
