// The level's root object "DeserializationRoot" and the component paths of scene files.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace Vt::Serializer {

class VtSceneSerialization {
 public:
  static constexpr const char* DeserializationRootObjectName = "DeserializationRoot";

  // The cached root when it still exists, else an active object of that name in the loaded
  // scenes, else (only with createIfMissing) a new empty top-level object in the active scene.
  static engine::SceneObject* getDeserializationRootObject(bool createIfMissing = false);
  static engine::SceneObject* deserializationRootObject();

  // "/" for the root itself; otherwise the parent's path, the object's name and "/".
  static std::string getRelativePathFromOutermostPrefabRoot(const engine::SceneObject& cur,
                                                            const engine::SceneObject& root);
  // The component's postfix (types that tell several components of one object apart).
  static std::string getPostFixValue(const engine::Component& component);
  // Path + full type name + postfix: the record key of a component inside its instance.
  static std::string componentPath(const engine::Component& component, const engine::SceneObject& instanceRoot);
};

// A component type with a postfix implements this.
class IScenePostFix {
 public:
  virtual ~IScenePostFix() = default;
  virtual const std::string& optPostFix() const = 0;
};

}  // namespace Vt::Serializer
