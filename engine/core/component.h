// Component: a part of a scene object (its owner). Carries the lifecycle state the engine
// keeps per component (created, enable notified, started, pending destroy).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

namespace engine {

class SceneObject;
class Transform;
class Lifecycle;

class Component : public Object {
  ENGINE_TYPE(Component, "Engine.Component", Object)

 public:
  static void reflect(TypeBuilder<Component>& t) { t.notAddable(); }

 public:
  Component() = default;
  // A copy belongs to no object and starts with fresh lifecycle state.
  Component(const Component& other) : Object(other) {}
  ~Component() override = default;

  // The owning object (components never exist without one once added).
  SceneObject& sceneObject() const;
  Transform& transform() const;
  bool hasOwner() const { return owner_ != nullptr; }

  const std::string& tag() const;
  bool compareTag(std::string_view tag) const;

  // Queries on the owner (see SceneObject).
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const;

  // Lifecycle state as the engine sees it.
  bool isCreated() const { return created_; }
  bool isStarted() const { return started_; }
  bool isEnableNotified() const { return enabledNotified_; }
  bool isPendingDestroy() const { return pendingDestroy_; }
  // Being torn down right now (skipped by queries).
  bool isDestroying() const { return destroying_; }
  // Behaviours answer their enabled flag; other components are always enabled.
  virtual bool lifecycleEnabled() const { return true; }

 protected:
  // Creation handler: once, the first time the owner is active in its hierarchy (also when
  // the component itself is disabled).
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  // Only called when onCreate ran.
  virtual void onDestroy() {}

 private:
  friend class SceneObject;
  friend class Lifecycle;
  friend class Engine;
  friend class HookCaller;
  friend class Hierarchy;
  SceneObject* owner_ = nullptr;
  bool created_ = false;
  bool enabledNotified_ = false;
  bool started_ = false;
  bool pendingDestroy_ = false;
  bool destroying_ = false;
  std::uint64_t enableSerial_ = 0;
};

}  // namespace engine

// Transform and SceneObject complete the picture (the query templates need them).
#include "engine/core/transform.h"
