// The humanoid's zone on the upright capsule: a game-made hit is first handed to the ragdoll
// with the capsule's body velocities, so a fall in this step or the next starts from them.
#pragma once
#include "engine/core/ref.h"
#include "entities/humanoid/damage/damage_zone_humanoid.h"

namespace Morn::Entities::Humanoid {

class Capsule;
class PhysicsEntity_Humanoid;
class Ragdoll;

class CapsuleDamageZone_Humanoid : public DamageZone_Humanoid {
  ENGINE_TYPE(CapsuleDamageZone_Humanoid, "Morn.Entities.Humanoid.CapsuleDamageZone_Humanoid", DamageZone_Humanoid)

 public:
  static void reflect(engine::TypeBuilder<CapsuleDamageZone_Humanoid>& t);

  CapsuleDamageZone_Humanoid() = default;
  CapsuleDamageZone_Humanoid(const CapsuleDamageZone_Humanoid& o) : DamageZone_Humanoid(o) {}

  void applyImpulse(const ImpulseImpact& impact) override;

  // The humanoid's setups (none when the zone sits outside a humanoid).
  [[nodiscard]] Capsule* capsule() const;
  [[nodiscard]] Ragdoll* ragdoll() const;

 protected:
  void onCreate() override;

 private:
  engine::Ref<PhysicsEntity_Humanoid> humanoid_;
};

}  // namespace Morn::Entities::Humanoid
