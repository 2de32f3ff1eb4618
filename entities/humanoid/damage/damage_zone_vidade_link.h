// The zone of a bridge link: only an explosion's damage above the threshold breaks it;
// collisions are the solver's business.
#pragma once
#include "engine/core/ref.h"
#include "entities/humanoid/damage/damage_zone.h"
#include "vidade/elements/vidade_link_component.h"

namespace Morn::Entities::Humanoid {

// Ties a damage zone to a link component and breaks that link when an indirect damage is large
// enough. The zone keeps no damage between hits, and a break is passed to the link without
// touching _alive or raising Destroyed.
class DamageZone_VidadeLink : public ADamageZone {
  ENGINE_TYPE(DamageZone_VidadeLink, "Morn.Entities.Humanoid.DamageZone_VidadeLink", ADamageZone)

 public:
  static void reflect(engine::TypeBuilder<DamageZone_VidadeLink>& t);

  DamageZone_VidadeLink() = default;
  DamageZone_VidadeLink(const DamageZone_VidadeLink& o)
      : ADamageZone(o), vidadeLink(o.vidadeLink), damageThreshold(o.damageThreshold) {}

  // Drops every impulse, including the one applyExplosion sends ahead of its damage.
  void applyImpulse(const ImpulseImpact& impact) override { (void)impact; }
  void applyDamage(const DamageImpact& impact) override;
  void applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) override;
  [[nodiscard]] engine::RigidBody2D* getRigidbody(engine::Vec2 position) const override;
  [[nodiscard]] float getDamageThreshold(engine::Vec2 position, Type sourceType) const override;

  engine::Ref<Vt::VavaveReriRIZ::VidadeLinkComponent> vidadeLink;
  // Must be exceeded: a damage of exactly 1000 leaves the link whole.
  float damageThreshold = 1000.0f;
};

}  // namespace Morn::Entities::Humanoid
