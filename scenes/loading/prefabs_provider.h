// Sources of the object templates a level scene file names ("<name>.prefab").
#pragma once
#include <string>

#include "engine/async/task.h"
#include "engine/core/scene_object.h"

namespace Vt::Serializer {

class AVtSceneDeserializerPrefabsProvider {
 public:
  virtual ~AVtSceneDeserializerPrefabsProvider() = default;
  virtual void initialize() {}
  virtual void deInitialize() {}
  // The template, or an exception when there is none (which fails the read).
  virtual engine::Task<engine::SceneObject*> loadPrefab(std::string prefabName) = 0;
};

// Templates of the engine's template registry, registered under their ".prefab" names.
class VtSceneDeserializerPrefabsProvider_Templates : public AVtSceneDeserializerPrefabsProvider {
 public:
  bool log = false;
  engine::Task<engine::SceneObject*> loadPrefab(std::string prefabName) override;
  // The same lookup without waiting.
  static engine::SceneObject* find(const std::string& prefabName);
};

// The authoring tools' template source; the game has no asset database and answers none.
class VtSceneDeserializerPrefabsProvider_AssetDatabase : public AVtSceneDeserializerPrefabsProvider {
 public:
  std::string AssetDatabasePathToPrefabs = "AssetBundles/SerializableScenePrefabs/";
  engine::Task<engine::SceneObject*> loadPrefab(std::string prefabName) override;
};

}  // namespace Vt::Serializer
