// Asset bundles in our folder format: "<streaming>/Project/AssetBundles/<bundle>/bundle.json"
//   {"assets": {"<name>": {"type": "Text"|"Bytes"|"Template"|..., "file": "<relative path>",
//                          "template": "<template id>"}}}
// Text and Bytes entries load as TextAsset; other types through loaders other libraries
// register (the object model registers "Template").
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/asset_request.h"
#include "engine/assets/text_asset.h"
#include "engine/async/async_operation.h"

namespace engine {

class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation {
 public:
  // Null until done, and when the bundle could not be opened.
  std::shared_ptr<AssetBundle> assetBundle;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  struct Entry {
    std::string name;
    std::string type;
    std::filesystem::path file;  // resolved inside the bundle folder; empty when none was given
    std::string templateId;      // "template", or the asset name when absent
  };
  // Builds the asset of an entry; null when it cannot.
  using Loader = std::function<std::shared_ptr<Asset>(const AssetBundle& bundle, const Entry& entry)>;
  // Template entries: (template id, asset name) -> the template asset.
  using TemplateResolver = std::function<std::shared_ptr<Asset>(const std::string& templateId,
                                                                const std::string& assetName)>;

  // Process-wide loaders by entry type; "Text" and "Bytes" are built in.
  static void setLoader(const std::string& type, Loader loader);
  static void setTemplateResolver(TemplateResolver resolver);
  // Removes registered loaders other than the built-in ones (tests).
  static void resetLoaders();

  // "<streamingAssets>/Project/AssetBundles/<bundleName>", or nothing for an unsafe name.
  static std::optional<std::filesystem::path> folderFor(const std::filesystem::path& streamingAssets,
                                                        std::string_view bundleName);

  // Null (with a log line) for a missing folder, a missing or malformed bundle.json.
  static std::shared_ptr<AssetBundle> open(const std::filesystem::path& folder);
  // Same, completed in the next frame.
  static std::shared_ptr<AssetBundleCreateRequest> openAsync(const std::filesystem::path& folder);

  const std::string& name() const { return name_; }
  const std::filesystem::path& folder() const { return folder_; }
  bool isClosed() const { return closed_; }
  bool contains(std::string_view assetName) const;
  std::vector<std::string> assetNames() const;
  const Entry* entry(std::string_view assetName) const;

  // Null when the bundle lacks the name, the asset is not a T, or its file cannot be read.
  // The same name gives the same object while the bundle is open.
  template <class T = Asset>
  std::shared_ptr<T> load(std::string_view assetName) {
    static_assert(std::is_base_of_v<Asset, T>);
    return std::dynamic_pointer_cast<T>(loadEntry(assetName));
  }
  template <class T = Asset>
  std::shared_ptr<AssetBundleRequest> loadAsync(std::string_view assetName) {
    return AssetRequest::completeNextFrame(load<T>(assetName));
  }
  // Every asset that is a T, in name order.
  template <class T = Asset>
  std::vector<std::shared_ptr<T>> loadAll() {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& [n, e] : entries_)
      if (auto a = load<T>(n)) out.push_back(std::move(a));
    return out;
  }
  template <class T = Asset>
  std::shared_ptr<AssetBundleRequest> loadAllAsync() {
    std::vector<std::shared_ptr<Asset>> all;
    for (auto& a : loadAll<T>()) all.push_back(std::move(a));
    std::shared_ptr<Asset> first = all.empty() ? nullptr : all.front();
    return AssetRequest::completeNextFrame(std::move(first), std::move(all));
  }

  // Later loads give null. unloadAssets also drops the bundle's hold on loaded assets.
  void close(bool unloadAssets);

 private:
  std::shared_ptr<Asset> loadEntry(std::string_view assetName);

  std::string name_;
  std::filesystem::path folder_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
  bool closed_ = false;
};

}  // namespace engine
