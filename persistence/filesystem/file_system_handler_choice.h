// Which handler the file-system facade is configured with: the local one, unless the
// setting "FileSystem.CloudFolder" (player preferences) names a folder that stands in for
// the cloud store; then the cloud handler keeps "Profile.dat" in step with that folder.
#pragma once
#include <memory>

#include "persistence/filesystem/file_system_implementation.h"

namespace Vt::FileSystem {

inline constexpr const char* kCloudFolderSetting = "FileSystem.CloudFolder";

// The handler for this run; a folder that does not exist leaves the cloud unavailable
// (files stay local) until it appears.
[[nodiscard]] std::shared_ptr<FileSystemImplementationBase> makeConfiguredFileSystemHandler();

}  // namespace Vt::FileSystem
