// Turns a handler path into a place on disk: relative paths stay inside the handler's root,
// absolute paths only inside the folders the handler allows; anything else is refused.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vt::FileSystem {

struct PathRoots {
  std::filesystem::path root;                    // relative paths are placed here
  std::vector<std::filesystem::path> readOnly;   // absolute paths allowed for reading only
};

enum class PathAccess { Read, Write };

// The normalised path, or none when it leaves the allowed folders (".." past the root, an
// absolute path elsewhere, a write below a read-only folder, a link that leads outside: the
// check compares the real paths of both).
std::optional<std::filesystem::path> resolveHandlerPath(const PathRoots& roots, const std::string& path,
                                                        PathAccess access);

// Whether `path` (normalised, absolute) is `folder` or lies below it.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace Vt::FileSystem
