/*
 * Decides where a hostile humanoid steers and whether it moves, from its stimulus agent's target
 * and its own bottom body.
 */
#include "entities/humanoid/physics_entity_ai.h"

#include <cmath>

#include "engine/core/transform.h"

namespace Morn::Entities::Humanoid {

float PhysicsEntity_AI::bottomBodyX() const {
  const engine::RigidBody2D* body = movedBody();
  return body ? body->position().x : transform().position().x;
}

float PhysicsEntity_AI::steeringTargetX() const {
  if (stimulusAgent == nullptr || !stimulusAgent->hasStimuliTarget()) return bottomBodyX();
  const float side = flipped() ? -1.0f : 1.0f;
  // With a target at x 10 and an oversteer of 0.5, the goal is 10.5, or 9.5 when flipped.
  return stimulusAgent->targetLastInReachPositionX() + stimulusAgent->oversteerDistance() * side;
}

bool PhysicsEntity_AI::moving() const {
  if (_onlyMoveWhenGrounded && !grounded()) return false;
  if (stimulusAgent == nullptr || !stimulusAgent->hasStimuliTarget()) return false;
  // Strictly greater, so the humanoid stands still at exactly the stopping distance.
  return std::fabs(steeringTargetX() - bottomBodyX()) > stimulusAgent->stoppingDistance();
}

}  // namespace Morn::Entities::Humanoid
