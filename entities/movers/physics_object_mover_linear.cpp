/*
 * Pushes controlled, moving entities along their facing, cancelling backward motion first and
 * leaving the rest of the speed control to a threshold on horizontal speed.
 */
#include "entities/movers/physics_object_mover_linear.h"

#include <cmath>

#include "engine/physics2d/rigid_body_2d.h"

namespace Morn::Entities {

void PhysicsObjectMover_Linear::moveLinear() {
  for (IPhysicsMovedEntity* e : entities()) move(*e);
}

void PhysicsObjectMover_Linear::move(IPhysicsMovedEntity& entity) {
  if (!entity.isInControl(this) || !entity.moving()) return;
  engine::RigidBody2D* body = entity.movedBody();
  if (!body) return;
  const engine::Vec2 v = body->velocity();
  const engine::Vec2 forward = entity.forward();
  // With a top speed of 3, a backward speed of 5 is only stopped in this step, while 1 is stopped
  // and pushed.
  if (engine::dot(forward, v) < 0.0f) body->setVelocity({0.0f, 0.0f});
  // The speed before a stop decides the push.
  if (entity.maxRelativeMovementSpeed() > std::fabs(v.x)) body->addForce(forward * entity.movementForce());
}

}  // namespace Morn::Entities
