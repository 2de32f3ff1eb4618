// The damage zone of a vehicle's wheel: it only passes impulses on (pushes for game-made
// impulses, an event for the wheel's sounds); damage does nothing to it.
#pragma once
#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/damage/damage_zone.h"

namespace Morn::Entities::Vehicle {

class AxleDamageZone : public Humanoid::ADamageZone {
  ENGINE_TYPE(AxleDamageZone, "Morn.Entities.Vehicle.AxleDamageZone", Humanoid::ADamageZone)

 public:
  AxleDamageZone() = default;
  AxleDamageZone(const AxleDamageZone& o) : Humanoid::ADamageZone(o) {}

  // Impulse and position of every impulse the wheel received.
  engine::Event<float, engine::Vec2> ImpulseApplied;

  void applyImpulse(const ImpulseImpact& impact) override;
  void applyDamage(const DamageImpact& impact) override { (void)impact; }
  void applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) override {
    (void)position, (void)origin, (void)sourceType;
  }
  [[nodiscard]] engine::RigidBody2D* getRigidbody(engine::Vec2 position) const override {
    (void)position;
    return rigidbody_.get();
  }
  [[nodiscard]] float getDamageThreshold(engine::Vec2 position, Type sourceType) const override {
    (void)position, (void)sourceType;
    return damageThreshold;
  }

  // Never set by the game: shots pass a wheel without losing damage.
  float damageThreshold = 0.0f;

 protected:
  void onCreate() override { rigidbody_ = sceneObject().getComponent<engine::RigidBody2D>(); }

 private:
  engine::Ref<engine::RigidBody2D> rigidbody_;
};

}  // namespace Morn::Entities::Vehicle
