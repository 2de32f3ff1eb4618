// Header metadata of level scene files by scene name, read at most once per run.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "persistence/models/saved_models.h"
#include "scenes/loading/vt_scene_loader.h"

namespace Vt::Serializer {

class VtSceneMetaDataCache : public Essentials::SingletonInitializationBehaviour<VtSceneMetaDataCache> {
  ENGINE_TYPE(VtSceneMetaDataCache, "Vt.Serializer.VtSceneMetaDataCache",
              Essentials::SingletonInitializationBehaviour<VtSceneMetaDataCache>)

 public:
  using Callback = std::function<void(const std::string&, const std::optional<MetaData>&)>;

  struct MetaContainer {
    std::string sceneName;
    bool loaded = false;
    std::vector<Callback> callbackCache;
    std::optional<MetaData> data;
    void loadedNow();
  };

  VtSceneMetaDataCache() = default;
  VtSceneMetaDataCache(const VtSceneMetaDataCache& o)
      : Essentials::SingletonInitializationBehaviour<VtSceneMetaDataCache>(o), vtSceneLoader(o.vtSceneLoader) {}

  std::shared_ptr<VtSceneLoader> vtSceneLoader;

  // The metadata when already read (without calling `delayedLoaded`); otherwise none, and
  // `delayedLoaded` runs once the header arrives (within this call for a source that answers at once).
  static std::optional<MetaData> getMetaData(const std::string& sceneName, Callback delayedLoaded);
  static engine::Task<std::optional<MetaData>> getMetaData(const std::string& sceneName);
  // The value of a key, none when the key or the metadata is missing.
  static std::optional<std::string> valueOf(const std::optional<MetaData>& meta, const std::string& key);

  static void resetStatics();
  static std::size_t cachedCount();

 private:
  static MetaContainer& findOrStart(const std::string& sceneName);
};

}  // namespace Vt::Serializer
