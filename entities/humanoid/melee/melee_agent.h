// A fighting humanoid's weapon values and stamina, the target of its current attack and the
// humanoids attacking it; the melee handler starts attacks, the capsule performs them.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "engine/core/tags_layers.h"
#include "entities/humanoid/melee/melee_attack_order.h"
#include "entities/humanoid/melee/melee_sensor_io.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Humanoid {

class Capsule;

class MeleeAgent : public Vt::Snapshots::ASnapshotComponent {
  ENGINE_TYPE(MeleeAgent, "Morn.Entities.Humanoid.MeleeAgent", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<MeleeAgent>& t);

  MeleeAgent() = default;
  MeleeAgent(const MeleeAgent& o);

  // The agent begins an attack.
  engine::Event<> Attacked;

  [[nodiscard]] MeleeSensorInput getSensorInput() const;
  // Pays the stamina, takes the target and announces the attack.
  void beginAttack(const MeleeSensorOutput& output);
  void endAttack() { Target = nullptr; }

  [[nodiscard]] bool hasFullStamina() const { return CurrentStamina >= stamina; }
  [[nodiscard]] bool hasStamina() const { return CurrentStamina >= staminaCost; }
  [[nodiscard]] bool hasAttackers() const { return !Attackers.empty(); }
  // Throws an invalid-operation error without a target.
  [[nodiscard]] float approximateTargetPositionX() const;
  [[nodiscard]] PhysicsEntity_Humanoid* target() const { return Target.get(); }
  [[nodiscard]] PhysicsEntity_Humanoid* humanoid() const { return humanoid_.get(); }
  void addAttacker(PhysicsEntity_Humanoid* attacker);
  void removeAttacker(PhysicsEntity_Humanoid* attacker);

  // Snapshot form of Attackers: the engine instance ids; unknown ids come back as empty entries.
  [[nodiscard]] std::vector<int32_t> attackerIds() const;
  void setAttackerIds(std::vector<int32_t> ids);

  engine::Ref<Capsule> capsule;
  engine::Ref<PhysicsEntity_Humanoid> humanoid_;
  engine::LayerMask layerMask{};
  engine::LayerMask blockerLayerMask{};
  MeleeAttackOrder attackOrder = MeleeAttackOrder::Protagonist;
  float lookahead = 1.0f;
  int32_t damage = 0;
  // Shown at the attacker as a strike begins (the capsule's visual updater places it).
  engine::Ref<engine::SceneObject> meleeEffectPrefab;
  float durationUntilDamage = 0.0f;
  float duration = 0.0f;
  int32_t staminaCost = 0;
  int32_t stamina = 0;
  float staminaChargeDuration = 0.0f;

  // --- recorded ---
  int32_t CurrentStamina = 0;
  float CurrentDuration = 0.0f;
  bool HasAppliedDamage = false;
  float CurrentStaminaRechargeDuration = 0.0f;
  engine::Ref<engine::Collider2D> TargetCollider;
  engine::Vec2 ClosestPoint{};
  engine::Ref<PhysicsEntity_Humanoid> Target;
  std::vector<PhysicsEntity_Humanoid*> Attackers;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace Morn::Entities::Humanoid
