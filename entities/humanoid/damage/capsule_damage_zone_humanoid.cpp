/*
 * Looks up the humanoid on creation and reaches the capsule and ragdoll through it at each hit. A
 * manual impulse is stored on the ragdoll and then still takes the base class's path; a collision
 * impulse takes that path alone.
 */
#include "entities/humanoid/damage/capsule_damage_zone_humanoid.h"

#include "engine/core/scene_object.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/humanoid/setups/ragdoll.h"

namespace Morn::Entities::Humanoid {

void CapsuleDamageZone_Humanoid::reflect(engine::TypeBuilder<CapsuleDamageZone_Humanoid>& t) { (void)t; }

// The setups register with the humanoid as they are created, so they are read when needed.
void CapsuleDamageZone_Humanoid::onCreate() {
  humanoid_ = sceneObject().getComponentInParent<PhysicsEntity_Humanoid>(true);
}

Capsule* CapsuleDamageZone_Humanoid::capsule() const { return humanoid_ ? humanoid_->capsule() : nullptr; }

Ragdoll* CapsuleDamageZone_Humanoid::ragdoll() const {
  // The cast is unchecked: it relies on the setup filed under PhysicsSetup::Ragdoll being a
  // Ragdoll.
  return humanoid_ ? static_cast<Ragdoll*>(humanoid_->physicsSetup(PhysicsSetup::Ragdoll)) : nullptr;
}

void CapsuleDamageZone_Humanoid::applyImpulse(const ImpulseImpact& impact) {
  if (impact.origin == Origin::Manually)
    if (Ragdoll* r = ragdoll()) {
      const Capsule* c = capsule();
      const bool bodies = c && c->topRigidbody() && c->bottomRigidbody();
      // Must stay ahead of the base call, which pushes the body; both velocities are zero when
      // either body is lacking.
      r->setPendingImpulse(impact.direction * impact.impulse, impact.position,
                           bodies ? c->topRigidbody()->velocity() : engine::Vec2{},
                           bodies ? c->bottomRigidbody()->velocity() : engine::Vec2{});
    }
  DamageZone_Humanoid::applyImpulse(impact);
}

}  // namespace Morn::Entities::Humanoid
