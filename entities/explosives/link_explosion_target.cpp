/*
 * Resolves the bridge link once at creation; without one the target reports no body and ignores
 * blasts. A hit may break the link first and then reads the broken state back, so the blast that
 * breaks a link can also push it.
 */
#include "entities/explosives/link_explosion_target.h"

#include "engine/core/scene_object.h"

namespace Morn::Entities::Explosives {

void LinkExplosionTarget::reflect(engine::TypeBuilder<LinkExplosionTarget>& t) {
  t.field("vidadeLink", &LinkExplosionTarget::vidadeLink);
  t.field("damageThreshold", &LinkExplosionTarget::damageThreshold);
}

void LinkExplosionTarget::onCreate() {
  if (!vidadeLink) vidadeLink = sceneObject().getComponentInParent<Vt::VavaveReriRIZ::VidadeLinkComponent>(true);
}

engine::RigidBody2D* LinkExplosionTarget::explosionRigidbody(engine::Vec2) const {
  return vidadeLink ? vidadeLink->rigidBody() : nullptr;
}

void LinkExplosionTarget::applyExplosion(const ExplosionImpact& impact) {
  if (!vidadeLink) return;
  // The comparison is strict: with a threshold of 50, damage of 50 leaves the link whole and 51
  // breaks it.
  if (impact.damage > damageThreshold) vidadeLink->breakLink({0.0f, 0.0f}, {0.0f, 0.0f});
  // Only a broken (dynamic) link moves; the intact bridge is carried by its solver.
  if (vidadeLink->isBroken())
    if (engine::RigidBody2D* body = vidadeLink->rigidBody())
      body->addForceAtPosition(impact.direction * impact.impulse, impact.position, engine::ForceMode2D::Impulse);
}

}  // namespace Morn::Entities::Explosives
