// Turns a level scene file into live objects: every template instantiated under one inactive
// root "DeserializationRoot", placed and named, member values written parent-first,
// listeners told children-first, references resolved, and only then the root activated.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/event.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "persistence/models/saved_models.h"
#include "scenes/loading/prefabs_provider.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/serialization/scene_attributes.h"

namespace Vt::Serializer {

class VtSceneDeserializer {
 public:
  // One instance of the file while it is read.
  struct DeserializingPrefab {
    struct DeserializingPrefabComponent {
      engine::Component* component = nullptr;
      engine::SceneObject* correspondingObject = nullptr;
    };
    engine::SceneObject* prefabRootObject = nullptr;
    const SceneDataPrefab* serializedPrefabData = nullptr;
    std::vector<IVtSceneDeserializationListener*> deserializationListeners;
    std::vector<DeserializingPrefabComponent> componentsWithDeserializeAttribute;
    std::vector<DeserializingPrefab> childPrefabs;
  };

  // Starts a read; the rest runs on the main thread as the awaited loads complete. Exactly one
  // of onDone and onError is called at the end (either may be empty). The providers must
  // stay alive until then (they are shared).
  static engine::Task<void> deserializeAsync(std::string sceneName,
                                             std::shared_ptr<AVtSceneDeserializerDataProvider> dataProvider,
                                             std::shared_ptr<AVtSceneDeserializerPrefabsProvider> prefabsProvider,
                                             std::function<void()> onDone, std::function<void()> onError);

  // The same over a model already in memory (tools, benchmarks); no data provider involved.
  static engine::Task<void> deserializeData(std::shared_ptr<const SceneData> sceneData,
                                            std::shared_ptr<AVtSceneDeserializerPrefabsProvider> prefabsProvider,
                                            std::function<void()> onDone, std::function<void()> onError);

  static bool isPlaying();

 private:
  static engine::Task<void> run(std::string sceneName, std::shared_ptr<AVtSceneDeserializerDataProvider> dataProvider,
                                std::shared_ptr<const SceneData> given,
                                std::shared_ptr<AVtSceneDeserializerPrefabsProvider> prefabsProvider,
                                std::function<void()> onDone, std::function<void()> onError);
};

}  // namespace Vt::Serializer
