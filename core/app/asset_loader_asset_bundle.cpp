/*
 * Keeps one shared load record per bundle name and lets several callers wait on it.
 * waitForBundle() takes the record from bundleLoad(), which starts loadBundle() for a name not yet
 * in the map; waiters then check done once a frame and take the result or rethrow the stored
 * error. Records stay after success and failure alike, so a name is not opened again until a reset
 * empties the map.
 */
#include "core/app/asset_loader_asset_bundle.h"

#include <cctype>

#include "engine/base/static_reset.h"
#include "engine/loop/application.h"

namespace Vt::Essentials {

namespace {

struct LoaderState {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<AssetLoader_AssetBundle::BundleLoad>, std::less<>> bundles;
};

// Clearing drops only the map's references: a running load and its waiters hold their own shared
// pointers to the record.
LoaderState& st() {
  static LoaderState s;
  static engine::StaticResetEntry reset{"AssetLoader_AssetBundle", [] {
                                          std::lock_guard lock(s.mutex);
                                          s.bundles.clear();
                                        }};
  return s;
}

// Bundle names come from authored data; a name that could leave the bundle folder is refused.
bool isSafeBundleName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  // Two dots are refused anywhere in the name, so "a..b" fails as well.
  if (name.find("..") != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  return true;
}

// Both parameters are taken by value because the coroutine goes on after bundleLoad() has
// returned.
engine::Task<void> loadBundle(std::string name, std::shared_ptr<AssetLoader_AssetBundle::BundleLoad> load) {
  try {
    std::shared_ptr<engine::AssetBundle> bundle;
    if (!isSafeBundleName(name)) {
      engine::Log::error("[AssetLoader_AssetBundle]: Refused bundle name " + name +
                         " (it must be a plain name inside the bundle folder)");
    } else {
      engine::Log::info("[AssetLoader_AssetBundle]: Started Loading Asset-Bundle: " + name);
      auto request = engine::AssetBundle::openAsync(AssetLoader_AssetBundle::assetBundlesPath() + name);
      while (!request->isDone()) co_await engine::nextFrame();
      bundle = request->assetBundle;
      if (!bundle)
        engine::Log::warning("[AssetLoader_AssetBundle]: Loading Bundle " + name + " failed!");
      else
        engine::Log::info("[AssetLoader_AssetBundle]: Loading Asset-Bundle " + name + " done!");
    }
    // A refused or failed bundle still gets a result object, with a null bundle inside; the
    // failure reaches a caller only when it asks for an asset.
    load->result = std::make_shared<AssetLoader_AssetBundle_Bundle>(name, std::move(bundle));
  } catch (...) {
    load->error = std::current_exception();
  }
  // Set last, after result or error is stored, because waiters read those as soon as they see it.
  // The catch above lets an exception get here too; otherwise waiters would loop forever.
  load->done = true;
}

}  // namespace

std::string AssetLoader_AssetBundle::assetBundlesPath() {
  return engine::Application::streamingAssetsDir() + "/Project/AssetBundles/";
}

// True for empty text too; load() then returns null once the bundle wait is over.
bool AssetLoader_AssetBundle::isBlank(std::string_view s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

std::size_t AssetLoader_AssetBundle::bundleCount() {
  std::lock_guard lock(st().mutex);
  return st().bundles.size();
}

void AssetLoader_AssetBundle::resetStatics() {
  std::lock_guard lock(st().mutex);
  st().bundles.clear();
}

std::shared_ptr<AssetLoader_AssetBundle::BundleLoad> AssetLoader_AssetBundle::bundleLoad(
    const std::string& bundleName) {
  std::shared_ptr<BundleLoad> load;
  bool start = false;
  {
    std::lock_guard lock(st().mutex);
    auto it = st().bundles.find(bundleName);
    if (it == st().bundles.end()) {
      load = std::make_shared<BundleLoad>();
      // The record enters the map before the load starts, so a second request for the name joins
      // it instead of opening the bundle again.
      st().bundles.emplace(bundleName, load);
      start = true;
    } else {
      load = it->second;
    }
  }
  // Started after the lock is released: the mutex is not recursive, so a load that came back here
  // while it was held would block.
  if (start) engine::detach(loadBundle(bundleName, load));
  return load;
}

engine::Task<std::shared_ptr<AssetLoader_AssetBundle_Bundle>> AssetLoader_AssetBundle::waitForBundle(
    std::string bundleName) {
  auto load = bundleLoad(bundleName);
  while (!load->done) co_await engine::nextFrame();
  if (load->error) std::rethrow_exception(load->error);
  co_return load->result;
}

engine::Task<std::shared_ptr<engine::Asset>> AssetLoader_AssetBundle_Bundle::loadUntyped(
    std::string assetName, std::shared_ptr<engine::Asset> (*cast)(const std::shared_ptr<engine::Asset>&),
    std::shared_ptr<engine::AssetBundleRequest> (*request)(engine::AssetBundle&, const std::string&)) {
  if (!bundle)
    throw engine::InvalidOperationError("[AssetLoader_AssetBundle_Bundle \"" + bundleName +
                                        "\"]: The bundle could not be loaded; no asset " + assetName);
  auto req = request(*bundle, assetName);
  while (!req->isDone()) co_await engine::nextFrame();
  // The cast gives null for an asset of another type, so a wrong type and a missing asset end in
  // the same error line and null result.
  std::shared_ptr<engine::Asset> result = req->asset ? cast(req->asset) : nullptr;
  if (!result)
    engine::Log::error("[AssetLoader_AssetBundle_Bundle \"" + bundleName + "\"]: Object not found in bundle: " +
                       assetName);
  co_return result;
}

}  // namespace Vt::Essentials
