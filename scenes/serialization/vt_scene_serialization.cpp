/*
 * Finds or creates the object that holds the loaded level, and builds the text keys that tie a
 * component to its record in the scene data. The root is remembered between calls in a Ref, so a
 * destroyed one is noticed and looked up again.
 */
#include "scenes/serialization/vt_scene_serialization.h"

#include "engine/base/static_reset.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Vt::Serializer {
namespace {

engine::Ref<engine::SceneObject>& cachedRoot() {
  static engine::Ref<engine::SceneObject> root;
  return root;
}
const engine::StaticResetEntry resetEntry{"Vt.Serializer.VtSceneSerialization", [] { cachedRoot() = nullptr; }};

}  // namespace

engine::SceneObject* VtSceneSerialization::getDeserializationRootObject(bool createIfMissing) {
  auto& root = cachedRoot();
  // A root already marked for destruction is passed over, or new objects would be attached to
  // something about to vanish.
  if (root && !root->isPendingDestroy()) return root.get();
  if (engine::SceneObject* found = engine::SceneObject::find(DeserializationRootObjectName)) {
    root = engine::Ref<engine::SceneObject>(found);
    return found;
  }
  if (!createIfMissing) return nullptr;
  engine::SceneObject& made = engine::SceneObject::create(DeserializationRootObjectName);
  root = engine::Ref<engine::SceneObject>(&made);
  return &made;
}

engine::SceneObject* VtSceneSerialization::deserializationRootObject() { return getDeserializationRootObject(false); }

std::string VtSceneSerialization::getRelativePathFromOutermostPrefabRoot(const engine::SceneObject& cur,
                                                                         const engine::SceneObject& root) {
  // Climbs to the root first and appends names on the way back. For a root with the child "Frame"
  // and its child "Hinge" the result is "/Frame/Hinge/". The root's own name does not appear, so
  // renaming an instance leaves its keys intact.
  if (&cur == &root) return "/";
  engine::Transform* parent = cur.transform().parent();
  // An object outside the instance (should not happen) is treated as a direct child.
  std::string head = parent ? getRelativePathFromOutermostPrefabRoot(parent->sceneObject(), root) : std::string("/");
  return head + cur.name() + "/";
}

std::string VtSceneSerialization::getPostFixValue(const engine::Component& component) {
  if (auto* p = dynamic_cast<const IScenePostFix*>(&component)) return p->optPostFix();
  return {};
}

// Must join its parts in the same order as the lookup in `componentValuePass`, which builds this
// key itself.
std::string VtSceneSerialization::componentPath(const engine::Component& component,
                                                const engine::SceneObject& instanceRoot) {
  return getRelativePathFromOutermostPrefabRoot(component.sceneObject(), instanceRoot) + component.type().fullName +
         getPostFixValue(component);
}

}  // namespace Vt::Serializer
