/*
 * Chooses the content folder from an ordered set of candidates and keeps a record of each one
 * tried. locateContent passes candidates to checkPlace, whose problem text is both the verdict and
 * the wording that describeFailure prints later.
 */
#include "engine/platform/content_locator.h"

#include <filesystem>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Empty when `dir` is a folder holding every required file, else what is wrong with it.
std::string checkPlace(const std::string& dir, const std::vector<std::string>& required) {
  // The error_code overloads do not throw, so a path that cannot be examined is reported as a
  // problem.
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return fs::exists(dir, ec) ? "not a folder" : "missing";
  for (const std::string& f : required) {
    if (!fs::is_regular_file(fs::path(dir) / f, ec)) return "incomplete: no " + f;
  }
  return {};
}

}  // namespace

std::string ContentLocation::describeFailure() const {
  if (looked.empty()) return "no content folder is known (none was given and none was recorded)";
  std::string text = "no usable content folder; looked in";
  const char* sep = " ";
  for (const ContentPlace& p : looked) {
    text += sep;
    text += p.dir + " (" + p.origin + ": " + p.problem + ")";
    sep = ", ";
  }
  return text;
}

ContentLocation locateContent(const ContentSearch& search) {
  ContentLocation out;
  auto tryPlace = [&](const char* origin, const std::string& dir) {
    ContentPlace place{origin, dir, checkPlace(dir, search.requiredFiles)};
    // Read before the move below, which may empty the string.
    const bool ok = place.problem.empty();
    out.looked.push_back(std::move(place));
    if (ok) out.dir = dir;
    return ok;
  };
  // The player's own choice is final, found or not.
  if (!search.commandLineDir.empty()) {
    tryPlace("--content-dir", search.commandLineDir);
    return out;
  }
  if (!search.environmentDir.empty()) {
    tryPlace("GAME_CONTENT_DIR", search.environmentDir);
    return out;
  }
  if (!search.executablePath.empty() && !search.shareName.empty()) {
    const fs::path bin = fs::path(search.executablePath).parent_path();
    // "/opt/game/bin/app" with share name "game" gives "/opt/game/share/game/content". The ".." is
    // resolved in the text alone, without following symbolic links.
    const fs::path share = (bin / ".." / "share" / search.shareName / "content").lexically_normal();
    if (tryPlace("install", share.string())) return out;
  }
  if (!search.buildTreeDir.empty()) tryPlace("build tree", search.buildTreeDir);
  return out;
}

std::string currentExecutablePath(const std::string& fallback) {
  std::error_code ec;
  // Where the link cannot be read, the fallback is made absolute against the current directory.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  if (fallback.empty()) return {};
  fs::path p = fs::absolute(fallback, ec);
  return ec ? fallback : p.string();
}

}  // namespace engine
