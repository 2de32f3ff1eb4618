// Pairs one scene data source with one template source: the entry point for reading a level
// scene file or only its header metadata.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/async/task.h"
#include "scenes/loading/prefabs_provider.h"
#include "scenes/loading/scene_data_provider.h"

namespace Vt::Serializer {

class VtSceneLoader {
 public:
  std::shared_ptr<AVtSceneDeserializerDataProvider> runtimeSceneDataProvider;
  std::shared_ptr<AVtSceneDeserializerPrefabsProvider> runtimePrefabsProvider;

  // The game's loader: level files from the build output or content folder, templates from
  // the template registry.
  static std::shared_ptr<VtSceneLoader> makeDefault();

  // Starts a read and returns; exactly one of the actions runs at its end.
  engine::Task<void> loadScene(const std::string& name, std::function<void()> onDone, std::function<void()> onError);
  // Nothing at all without an action; otherwise reads the header and calls it (none when the
  // header was unreadable). A failing source faults the returned task.
  engine::Task<void> loadSceneMeta(const std::string& name, std::function<void(std::optional<MetaData>)> onDone);
};

}  // namespace Vt::Serializer
