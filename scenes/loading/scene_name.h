// Scene names become file paths: only plain names, optionally in folders, are accepted.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vt::Serializer {

// Letters, digits, '_' and '-', in "/"-separated parts; no "..", no leading "/", no drive prefix.
bool isValidSceneName(std::string_view name);

// The file of a scene under a root folder, or none when the name is refused or the
// canonical path would leave the root.
std::optional<std::filesystem::path> sceneFilePath(const std::filesystem::path& root, std::string_view sceneName,
                                                   std::string_view extension);

}  // namespace Vt::Serializer
