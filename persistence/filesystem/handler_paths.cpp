#include "persistence/filesystem/handler_paths.h"

#include "engine/assets/paths.h"

namespace Vt::FileSystem {
namespace fs = std::filesystem;

namespace {
fs::path normalFolder(const fs::path& p) {
  fs::path n = p.lexically_normal();
  // "a/b/" and "a/b" name the same folder.
  if (!n.empty() && !n.has_filename()) n = n.parent_path();
  return n;
}
// Both sides with their links resolved; a path that cannot be resolved is never inside.
bool reallyWithin(const fs::path& path, const fs::path& folder) {
  // Below the folder without a link on the way: inside, wherever the folder itself lies.
  if (isWithin(path, folder) && engine::paths::noLinkBelow(folder, normalFolder(path).lexically_relative(normalFolder(folder))))
    return true;
  std::error_code ec;
  const fs::path realFolder = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  const fs::path realPath = fs::weakly_canonical(path, ec);
  if (ec) return false;
  return isWithin(realPath, realFolder);
}

bool readableWithin(const PathRoots& roots, const fs::path& path) {
  if (reallyWithin(path, roots.root)) return true;
  for (const auto& folder : roots.readOnly)
    if (!folder.empty() && reallyWithin(path, folder)) return true;
  return false;
}

}  // namespace

bool isWithin(const fs::path& path, const fs::path& folder) {
  const fs::path f = normalFolder(folder);
  const fs::path p = normalFolder(path);
  auto fi = f.begin();
  auto pi = p.begin();
  for (; fi != f.end(); ++fi, ++pi) {
    if (pi == p.end() || *pi != *fi) return false;
  }
  return true;
}

std::optional<fs::path> resolveHandlerPath(const PathRoots& roots, const std::string& path, PathAccess access) {
  const fs::path given(path);
  std::optional<fs::path> normal;
  if (given.is_absolute()) {
    const fs::path candidate = normalFolder(given);
    if (isWithin(candidate, roots.root)) {
      normal = candidate;
    } else if (access == PathAccess::Read) {
      for (const auto& folder : roots.readOnly)
        if (!folder.empty() && isWithin(candidate, folder)) normal = candidate;
    }
  } else {
    const fs::path candidate = normalFolder(roots.root / given);
    if (isWithin(candidate, roots.root)) normal = candidate;
  }
  if (!normal) return std::nullopt;
  // The text says inside; a link on the way (or at the end) may still lead out.
  const bool inside = access == PathAccess::Write ? reallyWithin(*normal, roots.root) : readableWithin(roots, *normal);
  if (!inside) return std::nullopt;
  return normal;
}

}  // namespace Vt::FileSystem
