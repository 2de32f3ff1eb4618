// Loads asset bundles from the streaming-assets folder once per run, keeps them, and loads
// named assets from them. All waiting is done a frame at a time on the main thread.
#pragma once
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/assets/asset_bundle.h"
#include "engine/async/task.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace Vt::Essentials {

class AssetLoader_AssetBundle_Bundle {
 public:
  explicit AssetLoader_AssetBundle_Bundle(std::string name, std::shared_ptr<engine::AssetBundle> b)
      : bundleName(std::move(name)), bundle(std::move(b)) {}

  std::string bundleName;
  // Null when loading failed.
  std::shared_ptr<engine::AssetBundle> bundle;
  bool allowCachingObjects = false;
  std::map<std::string, std::shared_ptr<engine::Asset>, std::less<>> objectCache;

  // The asset when it is a T, else null (with an error line); fails when the bundle is missing.
  template <class T>
  engine::Task<std::shared_ptr<T>> loadAsset(std::string assetName);

 private:
  engine::Task<std::shared_ptr<engine::Asset>> loadUntyped(std::string assetName,
                                                           std::shared_ptr<engine::Asset> (*cast)(
                                                               const std::shared_ptr<engine::Asset>&),
                                                           std::shared_ptr<engine::AssetBundleRequest> (*request)(
                                                               engine::AssetBundle&, const std::string&));
};

class AssetLoader_AssetBundle {
 public:
  // The streaming-assets path followed by "/Project/AssetBundles/".
  static std::string assetBundlesPath();

  // The asset of type T from the bundle, or null; with an empty asset name only makes sure the
  // bundle is loaded. A bundle is loaded at most once per run; a failed one stays failed.
  template <class T>
  static engine::Task<std::shared_ptr<T>> load(std::string bundleName, std::string assetName);

  // Number of bundles asked for so far (loading, loaded or failed).
  static std::size_t bundleCount();
  static void resetStatics();

  // The shared state of one bundle's load.
  struct BundleLoad {
    bool done = false;
    std::shared_ptr<AssetLoader_AssetBundle_Bundle> result;
    std::exception_ptr error;
  };
  static std::shared_ptr<BundleLoad> bundleLoad(const std::string& bundleName);
  static engine::Task<std::shared_ptr<AssetLoader_AssetBundle_Bundle>> waitForBundle(std::string bundleName);
  static bool isBlank(std::string_view s);
};

template <class T>
engine::Task<std::shared_ptr<T>> AssetLoader_AssetBundle_Bundle::loadAsset(std::string assetName) {
  auto asset = co_await loadUntyped(
      std::move(assetName),
      [](const std::shared_ptr<engine::Asset>& a) -> std::shared_ptr<engine::Asset> {
        return std::dynamic_pointer_cast<T>(a);
      },
      [](engine::AssetBundle& b, const std::string& n) { return b.loadAsync<T>(n); });
  co_return std::dynamic_pointer_cast<T>(asset);
}

template <class T>
engine::Task<std::shared_ptr<T>> AssetLoader_AssetBundle::load(std::string bundleName, std::string assetName) {
  auto bundle = co_await waitForBundle(std::move(bundleName));
  if (isBlank(assetName)) co_return nullptr;
  co_return co_await bundle->template loadAsset<T>(std::move(assetName));
}

}  // namespace Vt::Essentials
