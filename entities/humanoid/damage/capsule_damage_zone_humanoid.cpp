#include "entities/humanoid/damage/capsule_damage_zone_humanoid.h"

#include "engine/core/scene_object.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities::Humanoid {

void CapsuleDamageZone_Humanoid::reflect(engine::TypeBuilder<CapsuleDamageZone_Humanoid>& t) { (void)t; }

void CapsuleDamageZone_Humanoid::onCreate() {
  if (PhysicsEntity_Humanoid* h = sceneObject().getComponentInParent<PhysicsEntity_Humanoid>(true)) capsule_ = h->capsule();
}

void CapsuleDamageZone_Humanoid::applyImpulse(const ImpulseImpact& impact) {
  if (impact.origin == Origin::Manually && !ManualImpulse.empty()) {
    PendingImpulse p;
    p.impulse = impact.direction * impact.impulse;
    p.position = impact.position;
    p.step = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::step();
    if (capsule_ && capsule_->topRigidbody() && capsule_->bottomRigidbody()) {
      p.topVelocity = capsule_->topRigidbody()->velocity();
      p.bottomVelocity = capsule_->bottomRigidbody()->velocity();
    }
    ManualImpulse(p);
  }
  DamageZone_Humanoid::applyImpulse(impact);
}

}  // namespace Morn::Entities::Humanoid
