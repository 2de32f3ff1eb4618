/*
 * Checks names on their text before joining them to a folder, and walks the disk for symbolic
 * links as a separate step. safeJoin and safeJoinRelative log a refusal and return nothing, so
 * callers must test the result. The joins never touch the disk; a caller that also cares about
 * links has to call noLinkBelow itself.
 */
#include "engine/assets/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "engine/base/log.h"

namespace engine::paths {
namespace {

void reject(std::string_view what, std::string_view value) {
  Log::error("[Paths] Refused " + std::string(what) + " \"" + std::string(value) +
             "\": it must stay inside its folder");
}

}  // namespace

bool isSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  // A drive-style "C:" prefix counts as absolute on other systems; refuse it too.
  if (name.size() >= 2 && name[1] == ':') return false;
  return true;
}

bool isSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  while (true) {
    // Each segment between slashes must pass isSafeName, so "a//b" and "a/" fail on an empty
    // segment and "a/../b" fails on "..".
    const size_t slash = path.find('/', start);
    const auto segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!isSafeName(segment)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::optional<std::filesystem::path> safeJoin(const std::filesystem::path& folder, std::string_view name,
                                              std::string_view what) {
  if (!isSafeName(name)) {
    reject(what, name);
    return std::nullopt;
  }
  return folder / std::filesystem::path(std::string(name));
}

std::optional<std::filesystem::path> safeJoinRelative(const std::filesystem::path& folder, std::string_view path,
                                                      std::string_view what) {
  if (!isSafeRelativePath(path)) {
    reject(what, path);
    return std::nullopt;
  }
  return folder / std::filesystem::path(std::string(path));
}

bool noLinkBelow(const std::filesystem::path& folder, const std::filesystem::path& relative) {
  // A rooted path is refused up front because appending it with /= would replace the folder
  // instead of extending it.
  if (relative.empty() || relative.has_root_path()) return false;
  std::filesystem::path at = folder;
  for (const auto& part : relative) {
    if (part.empty() || part == "." || part == "..") return false;
    at /= part;
    struct stat st {};
    // lstat looks at the entry itself, where stat would follow a link and hide it. Once an entry
    // is missing, nothing below it can be a link, so the walk ends with true; other errors give
    // false.
    if (::lstat(at.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;  // nothing further exists
    if (S_ISLNK(st.st_mode)) return false;
  }
  return true;
}

}  // namespace engine::paths
