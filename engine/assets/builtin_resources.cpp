/*
 * Finds and reads text resources below a root folder that can change at run time. Loading asks
 * locate() for the file, which tries the exact path first and then searches that folder by name
 * without ending; an empty root finds nothing. The mutex guards only the root, which is copied
 * out, so file access runs without the lock.
 */
#include "engine/assets/builtin_resources.h"

#include <algorithm>
#include <vector>

#include "engine/assets/atomic_file.h"
#include "engine/assets/paths.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const StaticResetEntry kReset{"engine::BuiltinResources", [] { BuiltinResources::global().setRoot({}); }};

}  // namespace

BuiltinResources& BuiltinResources::global() {
  static BuiltinResources resources;
  return resources;
}

void BuiltinResources::setRoot(fs::path root) {
  std::lock_guard lock(mutex_);
  root_ = std::move(root);
}

fs::path BuiltinResources::root() const {
  std::lock_guard lock(mutex_);
  return root_;
}

std::optional<fs::path> BuiltinResources::locate(std::string_view path) const {
  const fs::path base = root();
  if (base.empty()) return std::nullopt;
  auto joined = paths::safeJoinRelative(base, path, "resource path");
  if (!joined) return std::nullopt;
  std::error_code ec;
  if (fs::is_regular_file(*joined, ec)) return joined;
  const fs::path folder = joined->parent_path();
  // Compared with each file's stem, which lacks only the last ending: "Table.v2" finds
  // "Table.v2.csv", but "Table" does not.
  const std::string stem = joined->filename().string();
  std::vector<fs::path> matches;
  // Errors land in ec instead of being thrown; a missing folder simply gives no matches.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().stem().string() == stem) matches.push_back(it->path());
  }
  if (matches.empty()) return std::nullopt;
  // Directory order is unspecified: pick by name so every run finds the same file.
  return *std::min_element(matches.begin(), matches.end());
}

std::shared_ptr<TextAsset> BuiltinResources::loadText(std::string_view path) const {
  auto file = locate(path);
  if (!file) {
    Log::warning("[BuiltinResources] No resource at \"" + std::string(path) + "\"");
    return nullptr;
  }
  std::string error;
  auto bytes = readWholeFile(*file, &error);
  if (!bytes) {
    Log::error("[BuiltinResources] Could not read \"" + std::string(path) + "\": " + error);
    return nullptr;
  }
  return std::make_shared<TextAsset>(file->stem().string(), std::string_view(*bytes));
}

}  // namespace engine
