// Values of gap negotiation: a vertical interval in world y (an obstacle or a free gap), and
// what the obstacle gap sensor is asked with and answers.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/tags_layers.h"
#include "engine/physics2d/collider_2d.h"

namespace Morn::Entities::Humanoid {

class PhysicsEntity_Humanoid;

struct Interval {
  float minimum = 0.0f;
  float maximum = 0.0f;
  // As an obstacle: the collider hit at its upper end.
  engine::Collider2D* collider = nullptr;
  Interval() = default;
  Interval(float minimum_, float maximum_, engine::Collider2D* collider_)
      : minimum(minimum_), maximum(maximum_), collider(collider_) {}
};

struct ObstacleGapSensorInput {
  PhysicsEntity_Humanoid* humanoid = nullptr;
  engine::Vec2 capsuleBottom;
  engine::Vec2 capsuleTop;
  float capsuleRadius = 0.0f;
  engine::LayerMask layerMask{};
  float lookAheadDistance = 0.0f;
  float minimumClimbHeight = 0.0f;
  float maximumClimbHeight = 0.0f;
  float minimumJumpHeight = 0.0f;
  float minimumGapHeight = 0.0f;
  bool showRays = false;
  bool showIntervals = false;
  bool showGap = false;
};

struct ObstacleGapSensorOutput {
  bool shouldCrouch = false;
  bool canClimb = false;
  bool canJump = false;
  Interval gap;
};

}  // namespace Morn::Entities::Humanoid
