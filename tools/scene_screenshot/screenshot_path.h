// Where the screenshot tool may write: a plain file name inside the folder given to it.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace Vt::GameSDK::Authoring {

// The picture's path inside `folder` (which must exist), or none with the reason: names with a
// folder part, "..", other extensions and existing links are refused.
std::optional<std::filesystem::path> screenshotPathInside(const std::string& folder, const std::string& name,
                                                          std::string& why);

}  // namespace Vt::GameSDK::Authoring
