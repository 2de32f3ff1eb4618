/*
 * Turns steering and ground contact into one force per humanoid and step. The ground tangent is
 * limited in slope, signed towards the target and compared with the velocity relative to the
 * ground, so a humanoid on a moving platform is limited by its walking speed and not by the
 * platform's.
 */
#include "entities/movers/physics_object_mover_linear_humanoid.h"

#include <algorithm>
#include <cmath>

namespace Morn::Entities {

engine::Vec2 PhysicsObjectMover_LinearHumanoid::getRelativeVelocity(const engine::RigidBody2D& body,
                                                                    const engine::RayHit2D& groundHit) {
  engine::Vec2 r = body.velocity();
  if (groundHit.collider)
    if (const engine::RigidBody2D* ground = groundHit.collider->attachedRigidbody())
      r -= ground->pointVelocity(groundHit.point);
  return r;
}

engine::Vec2 PhysicsObjectMover_LinearHumanoid::limitSlope(engine::Vec2 t) {
  if (t.y == 0.0f) return t;
  // Raising x to at least 0.9 caps the angle: tangent (0.8, 0.6) becomes about (0.9, 0.44). The
  // sign of y is lost in acos and restored below.
  const float a = std::acos(std::clamp(t.x, 0.9f, 1.0f));
  const float signedAngle = t.y < 0.0f ? -a : a;
  return {std::cos(signedAngle), std::sin(signedAngle)};
}

void PhysicsObjectMover_LinearHumanoid::move(Humanoid::PhysicsEntity_Humanoid& h) {
  if (!h.isInControl(this) || !h.moving() || h.maxRelativeMovementSpeed() == 0.0f) return;
  engine::RigidBody2D* body = h.movedBody();
  if (!body) return;
  const float s = h.steeringTargetX() - body->position().x < 0.0f ? -1.0f : 1.0f;
  const engine::Vec2 t = limitSlope(h.grounded() ? h.groundTangent() : engine::Vec2{1.0f, 0.0f});
  const engine::Vec2 d = t * s;
  const float along = engine::dot(getRelativeVelocity(*body, h.groundHit()), d);
  // Only speed in the walking direction blocks the push, so a humanoid sliding the other way is
  // still pushed, however fast.
  if (along > 0.0f && std::fabs(along) >= h.maxRelativeMovementSpeed()) return;
  const engine::Vec2 f = d * h.movementForce();
  body->addForce(f);
  const engine::RayHit2D& hit = h.groundHit();
  if (hit.collider)
    if (engine::RigidBody2D* ground = hit.collider->attachedRigidbody()) ground->addForceAtPosition(f * -1.0f, hit.point);
}

void PhysicsObjectMover_LinearHumanoid::moveLinear() {
  for (Humanoid::PhysicsEntity_Humanoid* h : entities()) move(*h);
}

}  // namespace Morn::Entities
