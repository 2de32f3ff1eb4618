/*
 * Holds one fighter's side of a melee: it describes the fighter's reach to the sensor, books the
 * start of an attack and tracks who is attacking it. The handler asks for the sensor input, passes
 * the sensor's answer to beginAttack, and reads the target, the attackers and the stamina to
 * decide who may strike. Configured values survive copying, while the state of a running fight
 * travels through snapshots only.
 */
#include "entities/humanoid/melee/melee_agent.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "entities/humanoid/melee/melee_agent_handler.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "entities/registry/physics_entities_registry.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities::Humanoid {

void MeleeAgent::reflect(engine::TypeBuilder<MeleeAgent>& t) {
  t.field("capsule", &MeleeAgent::capsule);
  t.field("humanoid", &MeleeAgent::humanoid_);
  t.field("attackOrder", &MeleeAgent::attackOrder);
  t.field("lookahead", &MeleeAgent::lookahead);
  t.field("damage", &MeleeAgent::damage);
  t.field("durationUntilDamage", &MeleeAgent::durationUntilDamage);
  t.field("duration", &MeleeAgent::duration);
  t.field("staminaCost", &MeleeAgent::staminaCost);
  t.field("stamina", &MeleeAgent::stamina);
  t.field("staminaChargeDuration", &MeleeAgent::staminaChargeDuration);
  // From here on the values change during a fight and are recorded in snapshots; the fields above
  // are configuration.
  Vt::Snapshots::snapshotField(t, "CurrentStamina", &MeleeAgent::CurrentStamina);
  Vt::Snapshots::snapshotField(t, "CurrentDuration", &MeleeAgent::CurrentDuration);
  Vt::Snapshots::snapshotField(t, "HasAppliedDamage", &MeleeAgent::HasAppliedDamage);
  Vt::Snapshots::snapshotField(t, "CurrentStaminaRechargeDuration", &MeleeAgent::CurrentStaminaRechargeDuration);
  Vt::Snapshots::snapshotReferenceField(t, "TargetCollider", &MeleeAgent::TargetCollider);
  Vt::Snapshots::snapshotField(t, "ClosestPoint", &MeleeAgent::ClosestPoint);
  Vt::Snapshots::snapshotReferenceField(t, "Target", &MeleeAgent::Target);
  // Attackers holds raw pointers, so it is recorded through a getter and setter pair that
  // translates them to instance ids and back.
  Vt::Snapshots::snapshotProperty(t, "AttackersSnapshotHelper", &MeleeAgent::attackerIds, &MeleeAgent::setAttackerIds);
}

// Copies the configuration only. Stamina, timers, target and attackers start at their defaults, so
// a copy made in mid-fight does not inherit the opponent; onCreate then fills the stamina.
MeleeAgent::MeleeAgent(const MeleeAgent& o)
    : Vt::Snapshots::ASnapshotComponent(o),
      capsule(o.capsule),
      humanoid_(o.humanoid_),
      layerMask(o.layerMask),
      blockerLayerMask(o.blockerLayerMask),
      attackOrder(o.attackOrder),
      lookahead(o.lookahead),
      damage(o.damage),
      meleeEffectPrefab(o.meleeEffectPrefab),
      durationUntilDamage(o.durationUntilDamage),
      duration(o.duration),
      staminaCost(o.staminaCost),
      stamina(o.stamina),
      staminaChargeDuration(o.staminaChargeDuration) {}

void MeleeAgent::onCreate() {
  CurrentStamina = stamina;
  // Room for a crowd of attackers without growing during a fight.
  Attackers.reserve(8);
}

// Without a handler nothing is registered here; the handler collects the agents already enabled
// when it comes up itself.
void MeleeAgent::onEnable() {
  if (MeleeAgentHandler::doesSingletonInstanceExist()) MeleeAgentHandler::instance()->Register(this);
}

void MeleeAgent::onDisable() {
  if (MeleeAgentHandler::doesSingletonInstanceExist()) MeleeAgentHandler::instance()->Unregister(this);
}

// Without a capsule or one of its two colliders, the geometry stays at its defaults and only the
// humanoid, masks and lookahead are filled in.
MeleeSensorInput MeleeAgent::getSensorInput() const {
  MeleeSensorInput in;
  in.humanoid = humanoid_.get();
  if (capsule && capsule->bottomCapsuleCollider() && capsule->topCircleCollider()) {
    in.bottom = PhysicsHelper::getExtremumPoint(*capsule->bottomCapsuleCollider(), Extremum::Minimum);
    in.top = PhysicsHelper::getExtremumPoint(*capsule->topCircleCollider(), Extremum::Maximum);
    in.capsuleRadius = capsule->width() / 2.0f;
    in.origin = capsule->meleeOrigin();
  }
  in.layerMask = layerMask;
  in.blockerLayerMask = blockerLayerMask;
  in.lookahead = lookahead;
  return in;
}

// Does not check the stamina: the caller must have made sure that it covers staminaCost, or it
// goes below zero.
void MeleeAgent::beginAttack(const MeleeSensorOutput& output) {
  CurrentStamina -= staminaCost;
  Target = output.humanoid;
  TargetCollider = output.collider;
  ClosestPoint = output.closestPoint;
  // Raised last, so that listeners already find the target, its collider and the point of impact
  // in place.
  Attacked();
}

float MeleeAgent::approximateTargetPositionX() const {
  if (!Target) throw engine::InvalidOperationError("the melee agent has no target");
  return Target->approximatePositionX();
}

// Duplicates are kept, and removeAttacker takes out one entry per call, so each add needs its own
// remove.
void MeleeAgent::addAttacker(PhysicsEntity_Humanoid* attacker) { Attackers.push_back(attacker); }

void MeleeAgent::removeAttacker(PhysicsEntity_Humanoid* attacker) {
  auto it = std::find(Attackers.begin(), Attackers.end(), attacker);
  if (it != Attackers.end()) Attackers.erase(it);
}

std::vector<int32_t> MeleeAgent::attackerIds() const {
  std::vector<int32_t> ids;
  ids.reserve(Attackers.size());
  // An empty entry is written as 0, which keeps the list's length and order.
  for (PhysicsEntity_Humanoid* a : Attackers) ids.push_back(a ? a->instanceId() : 0);
  return ids;
}

void MeleeAgent::setAttackerIds(std::vector<int32_t> ids) {
  Attackers.clear();
  PhysicsEntitiesRegistry* registry =
      PhysicsEntitiesRegistry::doesSingletonInstanceExist() ? PhysicsEntitiesRegistry::instance() : nullptr;
  for (int32_t id : ids) {
    PhysicsEntity_Base* e = registry ? registry->findByInstanceId(id) : nullptr;
    // An id that is not found, or belongs to something other than a humanoid, becomes a null
    // entry. It still counts for hasAttackers, so users of the list must expect nulls.
    Attackers.push_back(dynamic_cast<PhysicsEntity_Humanoid*>(e));
  }
}

}  // namespace Morn::Entities::Humanoid
