// The game's side of finding its files: what a complete content folder holds and where the
// compiled level files are looked for.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// Files without which the content folder is incomplete (relative to it).
[[nodiscard]] std::vector<std::string> requiredContentFiles();

// The folders that may hold compiled level files, in order: beside the executable (the build
// tree), beside the content folder (the install layout), the build tree recorded at configure time.
[[nodiscard]] std::vector<std::string> levelFileFolders(const std::string& executablePath,
                                                        const std::string& contentDir);
// Hands those folders to the scene reader.
void addLevelFileFolders(const std::string& executablePath, const std::string& contentDir);

// A message naming the folders looked in when none of them holds the first level's file.
[[nodiscard]] std::optional<std::string> missingCompiledLevels(const std::string& executablePath,
                                                               const std::string& contentDir);

}  // namespace app
