/*
 * Opens a bundle folder by parsing its bundle.json into a table of entries sorted by name, then
 * builds assets on demand. A load tries the bundle's cache, then the entry table, then the loader
 * registered for the entry's type, and a non-null result is cached under the entry name. Opening
 * reads only bundle.json; the files of entries are read when a loader asks for them. Loaders sit
 * in one process-wide table behind a mutex, while a bundle's entries, cache and closed flag have
 * no lock.
 */
#include "engine/assets/asset_bundle.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/assets/atomic_file.h"
#include "engine/assets/paths.h"
#include "engine/async/main_thread_queue.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Serves both built-in types, so a "Bytes" entry also gives a TextAsset, named after the entry and
// not after its file.
std::shared_ptr<Asset> loadFileAsText(const AssetBundle& bundle, const AssetBundle::Entry& entry) {
  if (entry.file.empty()) {
    Log::error("[AssetBundle \"" + bundle.name() + "\"] Entry \"" + entry.name + "\" has no file");
    return nullptr;
  }
  std::string error;
  auto bytes = readWholeFile(entry.file, &error);
  if (!bytes) {
    Log::error("[AssetBundle \"" + bundle.name() + "\"] Could not read the file of \"" + entry.name + "\": " + error);
    return nullptr;
  }
  return std::make_shared<TextAsset>(entry.name, std::string_view(*bytes));
}

struct Loaders {
  std::mutex mutex;
  std::map<std::string, AssetBundle::Loader, std::less<>> byType;
  Loaders() { builtIn(); }
  // Clearing first matters: it drops added types and also restores "Text" and "Bytes" after they
  // were replaced or erased. Once the table is shared, the caller must hold the mutex; the
  // constructor needs no lock because a function-local static is initialised by one thread.
  void builtIn() {
    byType.clear();
    byType["Text"] = loadFileAsText;
    byType["Bytes"] = loadFileAsText;
  }
};

Loaders& loaders() {
  static Loaders l;
  return l;
}

const StaticResetEntry kReset{"engine::AssetBundle", [] { AssetBundle::resetLoaders(); }};

}  // namespace

void AssetBundle::setLoader(const std::string& type, Loader loader) {
  auto& l = loaders();
  std::lock_guard lock(l.mutex);
  // An empty loader unregisters the type. This works for built-in types too, which then stay
  // without a loader until resetLoaders().
  if (loader) l.byType[type] = std::move(loader);
  else l.byType.erase(type);
}

void AssetBundle::setTemplateResolver(TemplateResolver resolver) {
  if (!resolver) {
    setLoader("Template", nullptr);
    return;
  }
  setLoader("Template", [resolver = std::move(resolver)](const AssetBundle&, const Entry& e) {
    return resolver(e.templateId, e.name);
  });
}

void AssetBundle::resetLoaders() {
  auto& l = loaders();
  std::lock_guard lock(l.mutex);
  l.builtIn();
}

std::optional<fs::path> AssetBundle::folderFor(const fs::path& streamingAssets, std::string_view bundleName) {
  auto joined = paths::safeJoin(streamingAssets / "Project" / "AssetBundles", bundleName, "bundle name");
  return joined;
}

std::shared_ptr<AssetBundle> AssetBundle::open(const fs::path& folder) {
  std::error_code ec;
  const std::string label = folder.filename().string();
  if (!fs::is_directory(folder, ec)) {
    Log::warning("[AssetBundle] No bundle at " + folder.string());
    return nullptr;
  }
  std::string error;
  auto text = readWholeFile(folder / "bundle.json", &error);
  if (!text) {
    Log::warning("[AssetBundle] Bundle \"" + label + "\" has no readable bundle.json: " + error);
    return nullptr;
  }
  // With exceptions off, a syntax error gives a discarded value. The checks below run left to
  // right, so doc["assets"] is read only once the key is known to exist.
  json doc = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("assets") || !doc["assets"].is_object()) {
    Log::error("[AssetBundle] bundle.json of \"" + label + "\" is malformed");
    return nullptr;
  }
  auto bundle = std::make_shared<AssetBundle>();
  bundle->name_ = label;
  bundle->folder_ = folder;
  for (const auto& [name, value] : doc["assets"].items()) {
    // A bad entry costs only itself; the rest of the bundle still opens.
    if (!value.is_object() || !value.contains("type") || !value["type"].is_string()) {
      Log::error("[AssetBundle \"" + label + "\"] Skipped entry \"" + name + "\": no type");
      continue;
    }
    Entry e;
    e.name = name;
    e.type = value["type"].get<std::string>();
    // Leaving out "file" is allowed and keeps the path empty, as a template entry needs no file. A
    // "file" that is present but unusable drops the entry: "file": 5 is skipped because it is not
    // a string.
    if (value.contains("file")) {
      const auto& f = value["file"];
      std::optional<fs::path> file;
      if (f.is_string()) file = paths::safeJoinRelative(folder, f.get<std::string>(), "bundle file");
      if (!file) {
        Log::error("[AssetBundle \"" + label + "\"] Skipped entry \"" + name + "\": bad file");
        continue;
      }
      e.file = *file;
    }
    // A "template" of the wrong type counts as absent: for an entry "Hud", both "template": 7 and
    // no "template" give the id "Hud".
    e.templateId = value.contains("template") && value["template"].is_string() ? value["template"].get<std::string>()
                                                                               : name;
    bundle->entries_.emplace(name, std::move(e));
  }
  return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::openAsync(const fs::path& folder) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  // The folder is read here, on the calling thread; only the publication waits for the next frame.
  auto bundle = open(folder);
  MainThreadQueue::main().postNextFrame([request, bundle = std::move(bundle)]() mutable {
    request->assetBundle = std::move(bundle);
    request->complete();
  });
  return request;
}

bool AssetBundle::contains(std::string_view assetName) const { return entries_.find(assetName) != entries_.end(); }

std::vector<std::string> AssetBundle::assetNames() const {
  std::vector<std::string> out;
  for (const auto& [n, e] : entries_) out.push_back(n);
  return out;
}

const AssetBundle::Entry* AssetBundle::entry(std::string_view assetName) const {
  auto it = entries_.find(assetName);
  // Points into the map, whose nodes stay put and which is filled only by open(), so the pointer
  // holds for as long as the bundle lives.
  return it == entries_.end() ? nullptr : &it->second;
}

std::shared_ptr<Asset> AssetBundle::loadEntry(std::string_view assetName) {
  // Checked before the cache, so that after close(false) even an asset still cached is refused.
  if (closed_) {
    Log::error("[AssetBundle \"" + name_ + "\"] Load of \"" + std::string(assetName) + "\" after close");
    return nullptr;
  }
  if (auto c = cache_.find(assetName); c != cache_.end()) return c->second;
  const Entry* e = entry(assetName);
  if (!e) return nullptr;
  // The loader is copied under the lock and called after its release. It may therefore register
  // loaders or load another entry without deadlock, and replacing it meanwhile does not destroy
  // the running copy.
  Loader loader;
  {
    auto& l = loaders();
    std::lock_guard lock(l.mutex);
    if (auto it = l.byType.find(e->type); it != l.byType.end()) loader = it->second;
  }
  if (!loader) {
    Log::error("[AssetBundle \"" + name_ + "\"] No loader for type \"" + e->type + "\" of \"" + e->name + "\"");
    return nullptr;
  }
  std::shared_ptr<Asset> asset;
  try {
    asset = loader(*this, *e);
  } catch (const std::exception& ex) {
    Log::error("[AssetBundle \"" + name_ + "\"] Loading \"" + e->name + "\" failed: " + describeException(ex));
    return nullptr;
  }
  // Null results are not cached, so a failed load is tried afresh next time.
  if (asset) cache_.emplace(e->name, asset);
  return asset;
}

void AssetBundle::close(bool unloadAssets) {
  closed_ = true;
  // Drops only the bundle's references; an asset that a caller still holds lives on.
  if (unloadAssets) cache_.clear();
}

}  // namespace engine
