/*
 * Computes end points of rotated colliders, edits collider depth and slider motors, and owns the
 * shared query buffers. Both end point overloads reduce their shape to a signed distance along the
 * up axis and leave rotation and offset to pointInBodyFrame.
 */
#include "entities/overlap/physics_helper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/transform.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace Morn::Entities::Humanoid {

namespace {

// Body position + offset and `along` in the body's rotated frame; a collider without its
// own body sits on the static ground at its object's position and rotation.
engine::Vec2 pointInBodyFrame(const engine::Collider2D& collider, float along) {
  engine::Vec2 origin;
  float degrees = 0.0f;
  if (const engine::RigidBody2D* body = collider.attachedRigidbody()) {
    origin = body->position();
    degrees = body->rotation();
  } else {
    const engine::Vec3 p = collider.transform().position();
    origin = {p.x, p.y};
    degrees = collider.transform().eulerAngles().z;
  }
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  const engine::Vec2 right{c, s};
  const engine::Vec2 up{-s, c};
  const engine::Vec2 o = collider.offset();
  const float u = o.y + along;
  // With the origin at (0, 0), 90 degrees, offset (0, 0.5) and along 0.25, up is (-1, 0) and u is
  // 0.75, giving (-0.75, 0).
  return {origin.x + right.x * o.x + up.x * u, origin.y + right.y * o.x + up.y * u};
}

}  // namespace

std::array<engine::RayHit2D, PhysicsHelper::kBufferSize>& PhysicsHelper::raycastHitResults() {
  static std::array<engine::RayHit2D, kBufferSize> hits{};
  return hits;
}

std::vector<engine::Collider2D*>& PhysicsHelper::colliders() {
  // Capacity is reserved on the first call; later calls return the same list, including whatever
  // the last user left in it.
  static std::vector<engine::Collider2D*> list = [] {
    std::vector<engine::Collider2D*> v;
    v.reserve(kBufferSize);
    return v;
  }();
  return list;
}

engine::Vec2 PhysicsHelper::getExtremumPoint(const engine::CircleCollider2D& collider, Extremum extremum) {
  // Extremum is -1 or 1, so its value serves directly as the sign of the distance.
  return pointInBodyFrame(collider, collider.radius() * static_cast<float>(extremum));
}

engine::Vec2 PhysicsHelper::getExtremumPoint(const engine::CapsuleCollider2D& collider, Extremum extremum) {
  const engine::Vec2 size = collider.size();
  // A size of 0.4 by 1.6 reaches 0.8 from the centre; if the width is larger, half the width
  // counts.
  return pointInBodyFrame(collider, std::max(size.y, size.x) * 0.5f * static_cast<float>(extremum));
}

void PhysicsHelper::setColliderDepth(engine::Collider2D& collider, float depth) {
  engine::Transform& t = collider.transform();
  // The whole position is read first so that x and y survive the change of z.
  engine::Vec3 p = t.localPosition();
  p.z = depth;
  t.setLocalPosition(p);
}

void PhysicsHelper::setSliderJointMotor(engine::SliderJoint2D& joint, float speed, float force) {
  engine::JointMotor2D motor = joint.motor();
  motor.motorSpeed = speed;
  motor.maxMotorTorque = force;
  joint.setMotor(motor);
}

}  // namespace Morn::Entities::Humanoid
