// Hierarchy paths of transforms, scene objects and components for log lines, and the
// object-model forms of StringHelper::inString (the text helpers cannot see the object model).
#pragma once
#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "utils/string_helper.h"

namespace Vt::Essentials::StringHelper {

// The names of the transform's object and its ancestors from the root down, joined by "/".
std::string path(const engine::Transform& transform);
// The path of the object's transform.
std::string path(const engine::SceneObject& sceneObject);
// The path of the component's object, then "." and the class name without namespace.
// A component attached to no object has no path: only ".ClassName" is left.
std::string path(const engine::Component& component);
// "NULL" for null.
std::string path(const engine::Transform* transform);
std::string path(const engine::SceneObject* sceneObject);
std::string path(const engine::Component* component);

namespace detail {
template <typename T>
concept SceneNode = std::is_base_of_v<engine::Component, T> || std::is_same_v<T, engine::SceneObject>;
template <typename P>
concept SceneNodePointer = std::is_pointer_v<P> && SceneNode<std::remove_cv_t<std::remove_pointer_t<P>>>;
}  // namespace detail

// Components (transforms included, as components) and scene objects are written as their path.
// Constrained so that they win over the generic inString for every derived component type.
template <detail::SceneNode T>
std::string inString(const T& o) {
  if constexpr (std::is_same_v<T, engine::SceneObject>)
    return path(o);
  else
    return path(static_cast<const engine::Component&>(o));
}
template <detail::SceneNodePointer P>
std::string inString(const P& o) {
  return o ? inString(*o) : std::string("NULL");
}

}  // namespace Vt::Essentials::StringHelper
