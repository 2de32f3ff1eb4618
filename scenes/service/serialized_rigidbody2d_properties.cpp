/*
 * Copies the mass read from the level file to the object's rigid body, if it has one.
 */
#include "scenes/service/serialized_rigidbody2d_properties.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace Vt::GameSDK {

void SerializedRigidbody2DProperties::onObjectDeserialized(bool) {
  // Zero or a negative mass becomes 0.0001.
  if (auto* body = sceneObject().getComponent<engine::RigidBody2D>()) body->setMass(std::max(mass, 0.0001f));
}

}  // namespace Vt::GameSDK
