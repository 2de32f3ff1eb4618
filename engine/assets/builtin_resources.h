// Files shipped with the game under "<data>/Resources/", addressed by a relative path
// without file ending ("Levels/LevelTable" finds "Levels/LevelTable.csv").
#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/assets/asset_request.h"
#include "engine/assets/text_asset.h"

namespace engine {

class BuiltinResources {
 public:
  BuiltinResources() = default;
  explicit BuiltinResources(std::filesystem::path root) : root_(std::move(root)) {}

  // The process-wide instance; the engine sets its root at start.
  static BuiltinResources& global();

  void setRoot(std::filesystem::path root);
  std::filesystem::path root() const;

  // The file a resource path names: the exact file when it exists, else the first file
  // (by name) in that folder whose name without ending matches. Nothing for unsafe paths.
  std::optional<std::filesystem::path> locate(std::string_view path) const;

  // Null when there is no such resource (logged) or it is not a T.
  template <class T = TextAsset>
  std::shared_ptr<T> load(std::string_view path) const {
    static_assert(std::is_base_of_v<Asset, T>);
    return std::dynamic_pointer_cast<T>(loadText(path));
  }
  // Same result, completed in the next frame.
  template <class T = TextAsset>
  std::shared_ptr<ResourceRequest> loadAsync(std::string_view path) const {
    return AssetRequest::completeNextFrame(load<T>(path));
  }

 private:
  std::shared_ptr<TextAsset> loadText(std::string_view path) const;

  mutable std::mutex mutex_;
  std::filesystem::path root_;
};

}  // namespace engine
