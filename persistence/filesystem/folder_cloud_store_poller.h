// Sits beside the file-system facade and asks a folder-backed cloud store every couple of
// seconds whether another device changed it (a real cloud store reports that by itself).
#pragma once
#include <chrono>

#include "engine/core/host_behaviour.h"

namespace Vt::FileSystem {

class FolderCloudStorePoller : public engine::HostBehaviour {
  ENGINE_TYPE(FolderCloudStorePoller, "Vt.FileSystem.FolderCloudStorePoller", engine::HostBehaviour)

 public:
  FolderCloudStorePoller() = default;
  FolderCloudStorePoller(const FolderCloudStorePoller& o) : HostBehaviour(o), intervalSeconds(o.intervalSeconds) {}

  double intervalSeconds = 2.0;

 protected:
  void onFrame() override;

 private:
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace Vt::FileSystem
