// Helpers over scene objects and transforms: parent searches, child searches by name, child
// destruction through the object pool, transform resets and copies, layers and layer masks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/rect.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"

namespace Vt::Essentials::ExtensionMethods {

// Without includeInactive the engine's search (active objects only); with it every ancestor,
// active or not, nearest first.
template <class T>
T* getComponentInParent(const engine::Component& c, bool includeInactive) {
  if (!includeInactive) return c.getComponentInParent<T>(false);
  for (const engine::Transform* t = &c.transform(); t; t = t->parent())
    if (T* found = t->sceneObject().getComponent<T>()) return found;
  return nullptr;
}
// The engine's search of the object and its ancestors, inactive ones included.
template <class T>
T* getComponentInParent_Active(const engine::SceneObject& object) {
  return object.getComponentInParent<T>(true);
}

// Children whose name equals name (all for an empty name) go through the pool.
void destroyChildren(engine::Transform& transform, std::string_view name);
void destroyChildren(engine::Transform& transform);
void destroyChildrenImmediate(engine::Transform& transform, std::string_view name);
void destroyChildrenImmediate(engine::Transform& transform);

// Local position zero, rotation identity, scale one.
void reset(engine::Transform& transform);
// World position and rotation of the other, and its local scale.
void place(engine::Transform& transform, const engine::Transform& otherTransform);

void setLayer(engine::SceneObject* object, int layer, bool recursively = false);
// Nothing (and no log) for a name no layer has.
void setLayer(engine::SceneObject* object, std::string_view layerName, bool recursively = false);
inline void setLayer(engine::Transform* t, int layer, bool recursively = false) {
  setLayer(t ? &t->sceneObject() : nullptr, layer, recursively);
}
inline void setLayer(engine::Transform* t, std::string_view layerName, bool recursively = false) {
  setLayer(t ? &t->sceneObject() : nullptr, layerName, recursively);
}

// Depth first: a deeper match under an earlier sibling wins over a later sibling.
engine::Transform* find(const engine::Transform& transform, std::string_view childName, bool recursively = false);
engine::Transform* findContains(const engine::Transform& transform, std::string_view childName,
                                bool recursively = false);
std::vector<engine::Transform*> findAll(const engine::Transform& transform, std::string_view childName,
                                        bool recursively = false);
void findAll(const engine::Transform& transform, std::string_view childName, std::vector<engine::Transform*>& results,
             bool recursively = false);

// The bit (layer modulo 32) of the mask.
bool containsLayer(engine::LayerMask mask, int layer);

// Position: the first world corner (bottom left); size: the third (top right) minus the first.
engine::Rect rectTransformToWorldSpace(const engine::RectTransform& rect);

}  // namespace Vt::Essentials::ExtensionMethods
