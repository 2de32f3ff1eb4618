// A humanoid's zone on one physics setup: hits go to the body part at the hit's height; any
// damage made by game code (not a collision) destroys that part outright.
#pragma once
#include "engine/core/ref.h"
#include "entities/humanoid/body_parts/body_parts_mapping.h"
#include "entities/humanoid/damage/damage_zone.h"

namespace Morn::Entities::Humanoid {

class DamageZone_Humanoid : public ADamageZone {
  ENGINE_TYPE(DamageZone_Humanoid, "Morn.Entities.Humanoid.DamageZone_Humanoid", ADamageZone)

 public:
  static constexpr float minimumOffset = 0.00001f;
  static void reflect(engine::TypeBuilder<DamageZone_Humanoid>& t);

  DamageZone_Humanoid() = default;
  DamageZone_Humanoid(const DamageZone_Humanoid& o) : ADamageZone(o), bodyPartsMapping(o.bodyPartsMapping) {}

  // Alive while no body part is destroyed.
  [[nodiscard]] bool alive() const override;
  void applyImpulse(const ImpulseImpact& impact) override;
  void applyDamage(const DamageImpact& impact) override;
  void applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) override;
  [[nodiscard]] engine::RigidBody2D* getRigidbody(engine::Vec2 position) const override;
  [[nodiscard]] float getDamageThreshold(engine::Vec2 position, Type sourceType) const override;

  engine::Ref<ABodyPartsMapping> bodyPartsMapping;

 protected:
  [[nodiscard]] BodyPart* mappedPart(engine::Vec2 position) const;
};

}  // namespace Morn::Entities::Humanoid
