// Sets off an explosive when a damage zone is destroyed (a barrel hit hard or caught in a blast).
// The explosive goes off in the next explosives pass, so chain reactions spread step by step.
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "entities/explosives/explosive_object.h"
#include "entities/humanoid/damage/damage_zone.h"

namespace Morn::Entities::Explosives {

class ExplosiveObjectDamageZoneDestroyedExplode : public engine::HostBehaviour {
  ENGINE_TYPE(ExplosiveObjectDamageZoneDestroyedExplode, "Morn.Entities.ExplosiveObjectDamageZoneDestroyedExplode",
              engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<ExplosiveObjectDamageZoneDestroyedExplode>& t);

  ExplosiveObjectDamageZoneDestroyedExplode() = default;
  ExplosiveObjectDamageZoneDestroyedExplode(const ExplosiveObjectDamageZoneDestroyedExplode& o)
      : engine::HostBehaviour(o), damageZone(o.damageZone), explosiveObject(o.explosiveObject) {}

  engine::Ref<Humanoid::ADamageZone> damageZone;
  engine::Ref<ExplosiveObject> explosiveObject;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void damageZoneDestroyed();

  // The zone subscribed to, so a zone replaced while enabled is still left.
  engine::Ref<Humanoid::ADamageZone> subscribed_;
};

}  // namespace Morn::Entities::Explosives
