// The one contract through which collisions, explosions, melee strikes, shots and death zones
// push and hurt anything: an impulse and a damage at a world position, tagged by origin.
#pragma once
#include <cstdint>

#include "engine/async/event.h"
#include "engine/base/enum.h"
#include "engine/base/math/vec2.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/explosives/explosion_target.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Humanoid {

class ADamageZone : public Vt::Snapshots::ASnapshotComponent, public Explosives::IExplosionTarget {
  ENGINE_TYPE(ADamageZone, "Morn.Entities.Humanoid.ADamageZone", Vt::Snapshots::ASnapshotComponent)

 public:
  // Physics: a collision of the simulation; Manually: game code (explosion, melee, shot, death zone).
  ENGINE_ENUM_TYPED(Origin, int32_t, (Physics, 0), (Manually, 1))
  ENGINE_ENUM_TYPED(Type, int32_t, (Direct, 0), (Indirect, 1))

  static void reflect(engine::TypeBuilder<ADamageZone>& t);

  ADamageZone() = default;
  ADamageZone(const ADamageZone& o) : Vt::Snapshots::ASnapshotComponent(o) {}

  // Raised once when the zone stops being alive.
  engine::Event<> Destroyed;

  [[nodiscard]] virtual bool alive() const { return _alive; }
  // True to false raises Destroyed; coming back alive (a restore) raises nothing.
  virtual void setAlive(bool value);

  struct ImpulseImpact;
  struct DamageImpact;
  virtual void applyImpulse(const ImpulseImpact& impact) = 0;
  virtual void applyDamage(const DamageImpact& impact) = 0;
  // Destroys what lies at the position.
  virtual void applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) = 0;
  [[nodiscard]] virtual engine::RigidBody2D* getRigidbody(engine::Vec2 position) const = 0;
  // What a hit at the position must exceed to be critical.
  [[nodiscard]] virtual float getDamageThreshold(engine::Vec2 position, Type sourceType) const = 0;
  // An explosion is a manual, indirect impulse at `position` and damage at `closestPoint`.
  [[nodiscard]] engine::RigidBody2D* explosionRigidbody(engine::Vec2 position) const override {
    return getRigidbody(position);
  }
  void applyExplosion(const Explosives::ExplosionImpact& impact) override;
  virtual void debugValues(engine::Vec2 position, engine::Vec2 direction, float impulse, Origin impulseOrigin,
                           float damage, float relativeVelocitySqr) {
    (void)position, (void)direction, (void)impulse, (void)impulseOrigin, (void)damage, (void)relativeVelocitySqr;
  }

 protected:
  bool _alive = true;
};

struct ADamageZone::ImpulseImpact {
  engine::Vec2 position;
  engine::Vec2 direction;
  float impulse = 0.0f;
  Origin origin = Origin::Physics;
  Type sourceType = Type::Direct;
  engine::Collider2D* collider = nullptr;
};

struct ADamageZone::DamageImpact {
  engine::Vec2 position;
  engine::Vec2 direction;
  float damage = 0.0f;
  Origin origin = Origin::Physics;
  Type sourceType = Type::Direct;
};

using ImpulseImpact = ADamageZone::ImpulseImpact;
using DamageImpact = ADamageZone::DamageImpact;

}  // namespace Morn::Entities::Humanoid
