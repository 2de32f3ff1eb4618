// SceneObject: a node of a scene with exactly one transform and a list of components.
// Owned by its scene (or by the template space); components are owned by their object.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/transform.h"

namespace engine {

class RectTransform;
class SceneRecord;
class Scene;

class SceneObject final : public Object {
  ENGINE_TYPE(SceneObject, "Engine.SceneObject", Object)

 public:
  // A new active object at the root of the active scene (or under `parent`, in its scene).
  static SceneObject& create(std::string name, Transform* parent = nullptr);
  // A new object in a given scene record (scene builders, templates).
  static SceneObject& createIn(SceneRecord& scene, std::string name, Transform* parent = nullptr);
  ~SceneObject() override;

  Transform& transform() const { return *transform_; }
  // Replaces the Transform by a RectTransform in place (children, local values and sibling
  // index kept; references to the old transform turn dead). Returns the existing one if any.
  RectTransform& addRectTransform();
  RectTransform* rectTransform() const;

  // Adds a component (its required types first). When the object is active in its hierarchy
  // the component is created and enabled before this returns.
  template <class T>
  T& addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    for (auto* r : typeOf<T>().required) ensureComponent(*r);
    return static_cast<T&>(attach(std::make_unique<T>()));
  }
  Component& addComponent(const TypeInfo& type);
  // The existing component of the type or a new one.
  Component& ensureComponent(const TypeInfo& type);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->isDestroying())
        if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    collect<T>(out);
    return out;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    out.clear();
    collect<T>(out);
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    visitPreOrder(includeInactive, [&](const SceneObject& o) {
      found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    visitPreOrder(includeInactive, [&](const SceneObject& o) {
      o.collect<T>(out);
      return true;
    });
    return out;
  }
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
      const SceneObject& o = t->sceneObject();
      if (!includeInactive && !o.activeInHierarchy()) continue;
      if (auto* c = o.getComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Activation runs the activation batch of the subtree; deactivation the disable pass.
  void setActive(bool active);

  int layer() const { return layer_; }
  void setLayer(int layer);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  Scene scene() const;
  SceneRecord* sceneRecord() const { return scene_; }
  // Lives in the template space (never active, never gets callbacks).
  bool isTemplate() const;
  bool isPendingDestroy() const { return pendingDestroy_; }

  // Active objects of loaded scenes only, in the engine's order.
  static SceneObject* find(std::string_view name);
  static SceneObject* findWithTag(std::string_view tag);
  static std::vector<SceneObject*> findObjectsWithTag(std::string_view tag);

  // Pre-order walk of this subtree; `fn` returns false to stop. Inactive subtrees are skipped
  // unless includeInactive.
  template <class F>
  bool visitPreOrder(bool includeInactive, F&& fn) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    return visitImpl(includeInactive, fn);
  }

 private:
  friend class Lifecycle;
  friend class Hierarchy;
  friend class SceneRecord;
  SceneObject(SceneRecord& scene, std::string name);

  template <class T>
  void collect(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->isDestroying())
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
  }
  template <class F>
  bool visitImpl(bool includeInactive, F& fn) const {
    if (!fn(*this)) return false;
    for (Transform* c : transform_->children()) {
      const SceneObject& o = c->sceneObject();
      if (!includeInactive && !o.activeSelf()) continue;
      if (!o.visitImpl(includeInactive, fn)) return false;
    }
    return true;
  }
  Component& attach(std::unique_ptr<Component> c);

  SceneRecord* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  bool active_ = true;
  bool pendingDestroy_ = false;
  bool destroying_ = false;
  bool listedRoot_ = false;  // in its scene record's root list
  int layer_ = 0;
  std::string tag_ = "Untagged";
};

template <class T>
T* Component::getComponent() const {
  return sceneObject().getComponent<T>();
}
template <class T>
std::vector<T*> Component::getComponents() const {
  return sceneObject().getComponents<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return sceneObject().getComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
  return sceneObject().getComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent(bool includeInactive) const {
  return sceneObject().getComponentInParent<T>(includeInactive);
}

}  // namespace engine
