// What a humanoid template needs to take part in fights, and the step services a level needs
// to run them: head, torso and legs over the capsule with its damage zone and body sensor,
// the melee and gap agents; the collision sensor, melee and gap handlers with their sensors.
#pragma once
#include <cstdint>

#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "entities/humanoid/melee/melee_attack_order.h"

namespace Morn::Entities::Humanoid {

class BodyPart;
class BodyParts;
class Capsule;
class CapsuleDamageZone_Humanoid;
class CollisionSensor;
class GapAgent;
class MeleeAgent;
class PhysicsEntity_Humanoid;

struct HumanoidCombatOptions {
  // Layers of the humanoids it may strike, of what blocks a strike, of what it climbs.
  engine::LayerMask targets{};
  engine::LayerMask blockers{};
  engine::LayerMask obstacles{};
  MeleeAttackOrder attackOrder = MeleeAttackOrder::Protagonist;
  float lookahead = 0.6f;
  int32_t damage = 10;
  float durationUntilDamage = 0.2f;
  float duration = 0.5f;
  int32_t staminaCost = 1;
  int32_t stamina = 2;
  float staminaChargeDuration = 1.0f;
  // Lower edges of the head's and the torso's bands on the 0..1 body height.
  float headThreshold = 0.8f;
  float torsoThreshold = 0.45f;
};

struct HumanoidCombatParts {
  BodyPart* head = nullptr;
  BodyPart* torso = nullptr;
  BodyPart* legs = nullptr;
  BodyParts* bodyParts = nullptr;
  CapsuleDamageZone_Humanoid* zone = nullptr;
  CollisionSensor* sensor = nullptr;
  MeleeAgent* melee = nullptr;
  GapAgent* gap = nullptr;
};

// Adds the parts to `root` (the humanoid's object) and links them to the humanoid and its
// capsule; the sensor goes on the capsule's bottom body.
HumanoidCombatParts equipHumanoidForCombat(engine::SceneObject& root, PhysicsEntity_Humanoid& humanoid,
                                           Capsule& capsule, const HumanoidCombatOptions& options);

// The collision sensor, melee and gap handlers under `parent`, each on an object of its own.
void addHumanoidCombatServices(engine::SceneObject& parent);

}  // namespace Morn::Entities::Humanoid
