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

}  // namespace Morn::Entities::Humanoid
