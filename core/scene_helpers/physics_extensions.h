// Rigid-body helpers: switch kinematic and clear velocities. Header-only so that only callers
// that use 2D physics link it.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace Vt::Essentials::ExtensionMethods {

inline void resetVelocities(engine::RigidBody2D& body) {
  body.setVelocity(engine::Vec2{});
  body.setAngularVelocity(0.0f);
}

inline void setKinematicResetVelocities(engine::RigidBody2D& body, bool kinematic) {
  body.setBodyType(kinematic ? engine::RigidbodyType2D::Kinematic : engine::RigidbodyType2D::Dynamic);
  resetVelocities(body);
}

}  // namespace Vt::Essentials::ExtensionMethods
