#include "entities/humanoid/physics_entity_protagonist.h"

#include <cmath>

namespace Morn::Entities::Humanoid {

bool PhysicsEntity_Protagonist::moving() const {
  return (!_onlyMoveWhenGrounded || grounded()) && !waiting();
}

float PhysicsEntity_Protagonist::steeringTargetX() const {
  const engine::RigidBody2D* body = movedBody();
  const float x = body ? body->position().x : transform().position().x;
  return lookDirection() == Directions::Direction::Right ? x + kWalkAheadDistance : x - kWalkAheadDistance;
}

bool PhysicsEntity_Protagonist::canTriggerWaypoint() const {
  const engine::RigidBody2D* body = movedBody();
  const float vx = body ? body->velocity().x : 0.0f;
  return grounded() && std::fabs(vx) <= kWaypointSpeedFactor * _maxMovementVelocityHorizontal &&
         humanoidState().intent() == Intent::Upright;
}

void PhysicsEntity_Protagonist::performWaypointAction() {
  for (engine::RigidBody2D* body : {capsuleTopBody(), movedBody()}) {
    if (!body) continue;
    body->setVelocity({0.0f, 0.0f});
    body->setAngularVelocity(0.0f);
  }
  fire(TransitionEvent::Interacted);
}

}  // namespace Morn::Entities::Humanoid
