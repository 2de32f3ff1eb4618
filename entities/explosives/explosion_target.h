// What an explosion pushes and hurts instead of a bare body: a damage zone of a body (a bridge
// link, a vehicle, a humanoid). Each target in range gets one impact, from its nearest collider.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace Morn::Entities::Explosives {

struct ExplosionImpact {
  engine::Vec2 position;        // where the push acts: the zone body's centre of mass, or `closestPoint`
  engine::Vec2 closestPoint;    // the nearest point of the zone's collider to the explosion
  engine::Vec2 direction;       // unit, away from the explosion
  float impulse = 0.0f;         // falloff already applied
  float damage = 0.0f;          // floored
};

class IExplosionTarget {
 public:
  virtual ~IExplosionTarget() = default;
  // The body the zone pushes at the point (none: the point itself is used).
  [[nodiscard]] virtual engine::RigidBody2D* explosionRigidbody(engine::Vec2 position) const = 0;
  // An indirect, manual impulse and damage.
  virtual void applyExplosion(const ExplosionImpact& impact) = 0;
};

}  // namespace Morn::Entities::Explosives
