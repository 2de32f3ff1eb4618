// The effect of a destroyable prop breaking apart (splinters, dust): spawned where the prop is
// when its zone is destroyed, and only for the impulse origins it has a factor for; its
// particles are flung along the last impulse times that factor.
#pragma once
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "entities/humanoid/damage/damage_zone_simple.h"

namespace Morn::Entities::Hazards {

struct ImpulseFactor {
  Humanoid::ADamageZone::Origin origin = Humanoid::ADamageZone::Origin::Physics;
  float factor = 1.0f;
};

class DestructionEffectSpawner : public engine::HostBehaviour {
  ENGINE_TYPE(DestructionEffectSpawner, "Morn.Entities.DestructionEffectSpawner", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<DestructionEffectSpawner>& t);

  DestructionEffectSpawner() = default;
  DestructionEffectSpawner(const DestructionEffectSpawner& o)
      : engine::HostBehaviour(o), prefab(o.prefab), impulseFactors(o.impulseFactors) {}

  engine::Ref<engine::SceneObject> prefab;
  std::vector<ImpulseFactor> impulseFactors;

  // The last impulse of the zone times the factor of its origin: what the effect flies off with.
  [[nodiscard]] engine::Vec3 lastEffectVelocity() const { return lastEffectVelocity_; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void zoneDestroyed();

  engine::Ref<Humanoid::DamageZone_Simple> simpleDamageZone_;
  bool subscribed_ = false;
  engine::Vec3 lastEffectVelocity_{};
};

}  // namespace Morn::Entities::Hazards
