/*
 * Reaches the owner's transform and tag through sceneObject(), so these calls throw
 * NullReferenceError on a component without an owner; hasOwner() tells beforehand.
 */
#include "engine/core/component.h"

#include "engine/base/exceptions.h"

namespace engine {

SceneObject& Component::sceneObject() const {
  if (!owner_) throw NullReferenceError("The component is not attached to an object.");
  return *owner_;
}
Transform& Component::transform() const { return sceneObject().transform(); }
const std::string& Component::tag() const { return sceneObject().tag(); }
bool Component::compareTag(std::string_view tag) const { return sceneObject().compareTag(tag); }

}  // namespace engine
