// What the melee sensor is asked with and what it answers: the attacker's capsule, masks and
// reach in; the nearest attackable humanoid, its collider and the point of impact out.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/tags_layers.h"
#include "engine/physics2d/collider_2d.h"

namespace Morn::Entities::Humanoid {

class PhysicsEntity_Humanoid;

struct MeleeSensorInput {
  PhysicsEntity_Humanoid* humanoid = nullptr;
  engine::Vec2 bottom;
  engine::Vec2 top;
  float capsuleRadius = 0.0f;
  engine::Vec2 origin;
  engine::LayerMask layerMask{};
  engine::LayerMask blockerLayerMask{};
  float lookahead = 0.0f;
};

struct MeleeSensorOutput {
  PhysicsEntity_Humanoid* humanoid = nullptr;
  engine::Collider2D* collider = nullptr;
  engine::Vec2 closestPoint;
};

}  // namespace Morn::Entities::Humanoid
