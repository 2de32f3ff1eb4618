// Joining names that come from data (bundle names, scene names, extra log files) to a
// folder without letting them escape it.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine::paths {

// A single file or folder name: not empty, not "." or "..", no "/" or "\\", no NUL, not absolute.
bool isSafeName(std::string_view name);
// A relative path of safe names separated by "/" (e.g. "Levels/Level01.csv"); no "..", no
// "\\", no empty segment, not absolute.
bool isSafeRelativePath(std::string_view path);

// folder / name when the name is safe; otherwise an error line naming `what` and nothing.
std::optional<std::filesystem::path> safeJoin(const std::filesystem::path& folder, std::string_view name,
                                              std::string_view what = "name");
std::optional<std::filesystem::path> safeJoinRelative(const std::filesystem::path& folder, std::string_view path,
                                                      std::string_view what = "path");

// Whether no entry that `relative` (plain names, no "." or "..") names below `folder` is a
// symbolic link, as far as the entries exist: then folder / relative stays in the folder
// wherever the folder itself lies, and no real path needs working out. False for a link, for
// an entry that cannot be looked at and for an empty or unplain `relative`.
bool noLinkBelow(const std::filesystem::path& folder, const std::filesystem::path& relative);

}  // namespace engine::paths
