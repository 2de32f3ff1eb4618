// Copying object trees (templates or live objects), destroying objects and components, and
// finding objects by type across the loaded scenes.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/scene/scene.h"

namespace engine {

class SceneRecord;

struct InstantiateOptions {
  Transform* parent = nullptr;
  // With a parent: false keeps the original's local placement under the parent.
  bool worldPositionStays = false;
  // Build the copy inactive-first and leave its activation to the caller (the framework's lock).
  bool deferActivation = false;
  // Explicit destination (scene builders); otherwise the parent's scene or the active scene.
  SceneRecord* targetScene = nullptr;
};

// Deep copy of `original` and its subtree; references into the copied tree point at the copies,
// references outside stay. Name gets "(Clone)". Lands under the parent's scene, else the active
// scene; runs its activation batch at once when it is active in its hierarchy.
SceneObject& instantiate(const SceneObject& original, const InstantiateOptions& options = {});
SceneObject& instantiate(const SceneObject& original, Transform* parent);
// A registered template by name; null (and an error log) when unknown.
SceneObject* instantiate(std::string_view templateName, const InstantiateOptions& options = {});
// Copies a component's object and returns the copy's matching component.
template <class T>
T& instantiateComponent(const T& original, const InstantiateOptions& options = {}) {
  const SceneObject& src = original.sceneObject();
  std::size_t index = 0;
  for (; index < src.components().size(); ++index)
    if (src.components()[index].get() == &original) break;
  SceneObject& copy = instantiate(src, options);
  return static_cast<T&>(*copy.components()[index]);
}
// Runs the activation batch of an object built with deferActivation.
void activateDeferred(SceneObject& root);

// Destruction at the end of the frame (request order); the object stays alive until then.
void destroy(SceneObject& object);
void destroy(Component& component);
void destroyImmediate(SceneObject& object);
void destroyImmediate(Component& component);

// "Survive scene changes": moves a root object into "PersistentScene".
void keepAcrossScenes(SceneObject& root);

// Every component of type T in the loaded scenes (scenes in load order, roots in order,
// pre-order, components in order). Inactive objects are skipped unless includeInactive;
// disabled components of active objects are included.
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false);
template <class T>
T* findObjectOfType(bool includeInactive = false);

namespace detail {
std::vector<SceneObject*> loadedRoots();
}

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (SceneObject* r : detail::loadedRoots()) {
    r->visitPreOrder(includeInactive, [&](const SceneObject& o) {
      for (auto& c : o.components()) {
        if (c->isDestroying()) continue;
        auto* t = componentCast<T>(c.get());
        if (!t) continue;
        out.push_back(t);
      }
      return true;
    });
  }
  return out;
}
template <class T>
T* findObjectOfType(bool includeInactive) {
  auto all = findObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine
