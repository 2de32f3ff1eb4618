// A bridge link as an explosion target: a blast whose floored damage exceeds the threshold
// breaks the link through the bridge's own break path; the blast then pushes the loose body.
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "entities/explosives/explosion_target.h"
#include "vidade/elements/vidade_link_component.h"

namespace Morn::Entities::Explosives {

class LinkExplosionTarget : public engine::HostBehaviour, public IExplosionTarget {
  ENGINE_TYPE(LinkExplosionTarget, "Morn.Entities.LinkExplosionTarget", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<LinkExplosionTarget>& t);

  LinkExplosionTarget() = default;
  LinkExplosionTarget(const LinkExplosionTarget& o)
      : engine::HostBehaviour(o), vidadeLink(o.vidadeLink), damageThreshold(o.damageThreshold) {}

  [[nodiscard]] engine::RigidBody2D* explosionRigidbody(engine::Vec2 position) const override;
  void applyExplosion(const ExplosionImpact& impact) override;

  // Found on the same object or a parent when empty at creation.
  engine::Ref<Vt::VavaveReriRIZ::VidadeLinkComponent> vidadeLink;
  float damageThreshold = 0.0f;

 protected:
  void onCreate() override;
};

}  // namespace Morn::Entities::Explosives
