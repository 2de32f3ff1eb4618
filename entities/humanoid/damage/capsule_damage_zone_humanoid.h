// The humanoid's zone on the upright capsule: a game-made hit is first announced with the
// capsule's body velocities, so the ragdoll that may take over can start from them.
#pragma once
#include <cstdint>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "entities/humanoid/damage/damage_zone_humanoid.h"

namespace Morn::Entities::Humanoid {

class Capsule;

class CapsuleDamageZone_Humanoid : public DamageZone_Humanoid {
  ENGINE_TYPE(CapsuleDamageZone_Humanoid, "Morn.Entities.Humanoid.CapsuleDamageZone_Humanoid", DamageZone_Humanoid)

 public:
  // What a ragdoll taking over in this step or the next needs of the hit.
  struct PendingImpulse {
    engine::Vec2 impulse;
    engine::Vec2 position;
    int32_t step = 0;
    engine::Vec2 topVelocity;
    engine::Vec2 bottomVelocity;
  };

  static void reflect(engine::TypeBuilder<CapsuleDamageZone_Humanoid>& t);

  CapsuleDamageZone_Humanoid() = default;
  CapsuleDamageZone_Humanoid(const CapsuleDamageZone_Humanoid& o) : DamageZone_Humanoid(o) {}

  void applyImpulse(const ImpulseImpact& impact) override;

  // Raised before the push of every Manually impulse (the ragdoll listens).
  engine::Event<const PendingImpulse&> ManualImpulse;
  [[nodiscard]] Capsule* capsule() const { return capsule_.get(); }

 protected:
  void onCreate() override;

 private:
  engine::Ref<Capsule> capsule_;
};

}  // namespace Morn::Entities::Humanoid
