#include "scenes/loading/scene_name.h"

#include "engine/assets/paths.h"

#include <algorithm>

namespace Vt::Serializer {

bool isValidSceneName(std::string_view name) {
  if (name.empty() || name.size() > 200) return false;
  bool partEmpty = true;
  for (char c : name) {
    if (c == '/') {
      if (partEmpty) return false;  // leading "/" or "//"
      partEmpty = true;
      continue;
    }
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;  // also refuses '\\', ':', '.' and therefore ".."
    partEmpty = false;
  }
  return !partEmpty;
}

std::optional<std::filesystem::path> sceneFilePath(const std::filesystem::path& root, std::string_view sceneName,
                                                   std::string_view extension) {
  namespace fs = std::filesystem;
  if (!isValidSceneName(sceneName)) return std::nullopt;
  std::error_code ec;
  fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return std::nullopt;
  if (base.has_relative_path() && base.filename().empty()) base = base.parent_path();
  const fs::path relative = std::string(sceneName) + "." + std::string(extension);
  // Without a link below the root the file's real path is the root's plus the plain name.
  if (engine::paths::noLinkBelow(base, relative)) return base / relative;
  fs::path file = fs::weakly_canonical(base / relative, ec);
  if (ec) return std::nullopt;
  // A symbolic link inside the root may still point elsewhere.
  auto [rootEnd, fileIt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  if (rootEnd != base.end()) return std::nullopt;
  return file;
}

}  // namespace Vt::Serializer
