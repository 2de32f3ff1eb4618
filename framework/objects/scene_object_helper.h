// The framework's one way to create objects from templates (inactive, placed and named under
// the start lock, then activated through the coordinator) and to destroy them through the
// object pool; also component searches and name parsers for scene objects.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/quat.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/scene_object.h"

namespace Vt::Essentials {

enum class ActivationType : std::int32_t { OnlyIfPrefabIsActive = 0, AlwaysActivate = 1, AlwaysDeactivate = 2 };

class SceneObjectHelper {
 public:
  // The degree sign U+00B0 (two bytes in UTF-8).
  static constexpr const char* InstanceNamePrefix = "\xC2\xB0";
  static constexpr const char* HostClonePostfix = "(Clone)";

  // Through the pool; an empty name gives the framework name ("°" + template name).
  static engine::SceneObject& instantiate(engine::SceneObject& prefab, engine::Transform* parent = nullptr,
                                          std::optional<engine::Vec3> localPosition = std::nullopt,
                                          std::optional<engine::Quat> localRotation = std::nullopt,
                                          std::optional<engine::Vec3> localScale = std::nullopt,
                                          std::string_view name = {},
                                          ActivationType activation = ActivationType::AlwaysActivate);
  // As instantiate, but an empty name becomes the template's own name (no prefix).
  static engine::SceneObject& instantiateLateLoaded(engine::SceneObject& prefab, engine::Transform* parent = nullptr,
                                                    std::optional<engine::Vec3> localPosition = std::nullopt,
                                                    std::optional<engine::Quat> localRotation = std::nullopt,
                                                    std::optional<engine::Vec3> localScale = std::nullopt,
                                                    std::string_view name = {},
                                                    ActivationType activation = ActivationType::AlwaysActivate);
  static engine::SceneObject& instantiateWithRectTransform(
      engine::SceneObject& prefab, engine::Transform* parent, engine::Vec2 pivot, engine::Vec2 anchorMin,
      engine::Vec2 anchorMax, engine::Vec2 anchoredPosition, engine::Vec2 size,
      std::optional<engine::Quat> localRotation = std::nullopt, std::optional<engine::Vec3> localScale = std::nullopt,
      std::string_view name = {}, ActivationType activation = ActivationType::AlwaysActivate);
  // A new empty object (not pooled), always activated.
  static engine::SceneObject& createEmpty(std::string_view name, engine::Transform* parent = nullptr,
                                          std::optional<engine::Vec3> localPosition = std::nullopt,
                                          std::optional<engine::Quat> localRotation = std::nullopt,
                                          std::optional<engine::Vec3> localScale = std::nullopt);

  // True when the object went back to its pool.
  static bool destroy(engine::SceneObject& object);
  static void destroyImmediate(engine::SceneObject& object);

  static void fixInstanceName(engine::SceneObject& object);
  static std::string getInstanceName(const engine::SceneObject& prefab) { return getInstanceName(prefab.name()); }
  static std::string getInstanceName(std::string_view prefabName) {
    return std::string(InstanceNamePrefix) + std::string(prefabName);
  }

  template <class T>
  static std::vector<T*> findComponents(const engine::SceneObject& object) {
    return object.getComponents<T>();
  }
  template <class T>
  static std::vector<T*> findComponentsRecursive(const engine::SceneObject& object, bool includeInactive = true) {
    std::vector<T*> out;
    object.visitPreOrder(includeInactive, [&](const engine::SceneObject& o) {
      for (T* c : o.getComponents<T>()) out.push_back(c);
      return true;
    });
    return out;
  }
  template <class T>
  static T* findFirstComponent(const engine::SceneObject& object) {
    return object.getComponent<T>();
  }
  template <class T>
  static T* findFirstComponentRecursive(const engine::SceneObject& object, bool includeInactive = true) {
    return findFirstComponentRecursive<T>(object, [](T*) { return true; }, includeInactive);
  }
  template <class T>
  static T* findFirstComponentRecursive(const engine::SceneObject& object, const std::function<bool(T*)>& predicate,
                                        bool includeInactive = true) {
    T* found = nullptr;
    object.visitPreOrder(includeInactive, [&](const engine::SceneObject& o) {
      for (T* c : o.getComponents<T>()) {
        if (predicate(c)) {
          found = c;
          return false;
        }
      }
      return true;
    });
    return found;
  }

  // The number at the end of the name; InvalidOperationError without one, FormatError when it
  // does not fit 32 bits.
  static std::int32_t parseIntPostfix(const engine::SceneObject& object);
  // The last run of non-digits before the trailing digits; InvalidOperationError without one.
  static std::string parseNameWithoutPostfix(const engine::SceneObject& object);
};

}  // namespace Vt::Essentials
