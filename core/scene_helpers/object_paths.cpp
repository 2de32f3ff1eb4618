/*
 * Builds the path text by delegation: a component goes through its scene object, and that through
 * its transform. The pointer forms test for null before they use the reference forms.
 */
#include "core/scene_helpers/object_paths.h"

#include "core/scene_helpers/transform_extensions.h"
#include "engine/core/type_info.h"

namespace Vt::Essentials::StringHelper {

std::string path(const engine::Transform& transform) { return TransformExtensions::getHierachyString(transform); }

std::string path(const engine::SceneObject& sceneObject) { return path(sceneObject.transform()); }

std::string path(const engine::Component& component) {
  // Log lines must not fail on a component that was taken off its object.
  std::string out = component.hasOwner() ? path(component.sceneObject()) : std::string();
  // Added even after an empty path: a type Door on Root/Gate gives "Root/Gate.Door", a detached
  // one ".Door".
  out += '.';
  out += component.type().shortName;
  return out;
}

std::string path(const engine::Transform* transform) { return transform ? path(*transform) : "NULL"; }
std::string path(const engine::SceneObject* sceneObject) { return sceneObject ? path(*sceneObject) : "NULL"; }
std::string path(const engine::Component* component) { return component ? path(*component) : "NULL"; }

}  // namespace Vt::Essentials::StringHelper
