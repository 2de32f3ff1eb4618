#include "persistence/filesystem/handler_paths.h"

namespace Vt::FileSystem {
namespace fs = std::filesystem;

namespace {
fs::path normalFolder(const fs::path& p) {
  fs::path n = p.lexically_normal();
  // "a/b/" and "a/b" name the same folder.
  if (!n.empty() && !n.has_filename()) n = n.parent_path();
  return n;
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
  if (given.is_absolute()) {
    const fs::path normal = normalFolder(given);
    if (isWithin(normal, roots.root)) return normal;
    if (access == PathAccess::Read) {
      for (const auto& folder : roots.readOnly)
        if (!folder.empty() && isWithin(normal, folder)) return normal;
    }
    return std::nullopt;
  }
  const fs::path normal = normalFolder(roots.root / given);
  if (!isWithin(normal, roots.root)) return std::nullopt;
  return normal;
}

}  // namespace Vt::FileSystem
