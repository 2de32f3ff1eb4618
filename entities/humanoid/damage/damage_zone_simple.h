// The zone of a destructible prop: destroyed by one damage above its threshold; pushed only
// by game-made impulses.
#pragma once
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "entities/humanoid/damage/damage_zone.h"

namespace Morn::Entities::Humanoid {

// Holds the settings and the last push of a prop that lives or dies as a whole. Impulses update
// the last push, and damage is checked against the threshold without being stored, so the hits
// leave no running total behind.
class DamageZone_Simple : public ADamageZone {
  ENGINE_TYPE(DamageZone_Simple, "Morn.Entities.Damage.DamageZone_Simple", ADamageZone)

 public:
  static void reflect(engine::TypeBuilder<DamageZone_Simple>& t);
  static void registerSceneMembers();

  DamageZone_Simple() = default;
  // The copy starts alive, with a zero LastImpulse and no Destroyed listeners, whatever the state
  // of the source.
  DamageZone_Simple(const DamageZone_Simple& o)
      : ADamageZone(o), damageThreshold(o.damageThreshold), searchRigidbodyInChilds(o.searchRigidbodyInChilds),
        rigidbody(o.rigidbody) {}

  void applyImpulse(const ImpulseImpact& impact) override;
  void applyDamage(const DamageImpact& impact) override;
  void applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) override;
  [[nodiscard]] engine::RigidBody2D* getRigidbody(engine::Vec2 position) const override;
  [[nodiscard]] float getDamageThreshold(engine::Vec2 position, Type sourceType) const override;

  float damageThreshold = 100.0f;
  bool searchRigidbodyInChilds = false;
  // May stay empty: impulses are then recorded but push nothing.
  engine::Ref<engine::RigidBody2D> rigidbody;
  // Read by destruction effects.
  engine::Vec3 LastImpulse{};
  Origin LastImpulseOrigin = Origin::Physics;

 protected:
  void onCreate() override;
};

}  // namespace Morn::Entities::Humanoid
