/*
 * Drives melee for the registered agents through the action it hands out for the time before
 * physics. Each run first recharges stamina, then lets upright fighters look for a target with the
 * shared sensor. A fighter that may strike books the attack on its agent first and then fires the
 * transition on its humanoid.
 */
#include "entities/humanoid/melee/melee_agent_handler.h"
#include "engine/core/scene_object.h"
#include "entities/humanoid/melee/melee_agent.h"

#include <algorithm>

#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities::Humanoid {

void MeleeAgentHandler::reflect(engine::TypeBuilder<MeleeAgentHandler>& t) {
  t.field("meleeSensor", &MeleeAgentHandler::meleeSensor);
  t.field("useMelee", &MeleeAgentHandler::useMelee);
}

MeleeAgentHandler::MeleeAgentHandler() : handle_([this] { handle(); }) {}

// The action captures this, so a copy builds its own; a copied action would go on driving the
// source handler. The agent list is not copied either.
MeleeAgentHandler::MeleeAgentHandler(const MeleeAgentHandler& o)
    : APhysicsComponentsHandler<MeleeAgentHandler, MeleeAgent>(o),
      meleeSensor(o.meleeSensor),
      useMelee(o.useMelee),
      handle_([this] { handle(); }) {}

void MeleeAgentHandler::onEnableEx() {
  // Agents that registered earlier are met again in the loop below, which is harmless because
  // Register ignores duplicates.
  APhysicsComponentsHandler::onEnableEx();
  // The agents of a level's humanoids start before this service, which comes up after them.
  for (MeleeAgent* r : engine::findObjectsOfType<MeleeAgent>())
    if (r->isActiveAndEnabled()) Register(r);
}

void MeleeAgentHandler::Register(MeleeAgent* agent) {
  // A second entry would recharge the same agent twice per step.
  if (!agent || std::find(meleeAgents_.begin(), meleeAgents_.end(), agent) != meleeAgents_.end()) return;
  meleeAgents_.push_back(agent);
}

void MeleeAgentHandler::Unregister(MeleeAgent* agent) {
  auto it = std::find(meleeAgents_.begin(), meleeAgents_.end(), agent);
  if (it != meleeAgents_.end()) meleeAgents_.erase(it);
}

// Gives at most one point per call. With a charge duration of 2.0, 1.9 already gathered and a step
// of 0.2, the timer reaches 2.1, one point is added and 0.1 carries over. On reaching full stamina
// the remainder is dropped, so the next recharge starts from zero.
void MeleeAgentHandler::rechargeStamina(MeleeAgent& a, float deltaTime) {
  if (a.CurrentStamina >= a.stamina) return;
  a.CurrentStaminaRechargeDuration += deltaTime;
  if (a.CurrentStaminaRechargeDuration < a.staminaChargeDuration) return;
  a.CurrentStamina = std::clamp(a.CurrentStamina + 1, 0, a.stamina);
  if (a.CurrentStamina < a.stamina)
    a.CurrentStaminaRechargeDuration -= a.staminaChargeDuration;
  else
    a.CurrentStaminaRechargeDuration = 0.0f;
}

void MeleeAgentHandler::handle() {
  if (!useMelee) return;
  const float dt = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime();
  // Everyone is recharged before anyone attacks, so both sides of a duel are judged by the same
  // step's stamina.
  for (MeleeAgent* a : meleeAgents_) rechargeStamina(*a, dt);
  for (std::size_t i = 0; i < meleeAgents_.size(); ++i) {
    MeleeAgent& a = *meleeAgents_[i];
    if (a.humanoid() && a.humanoid()->humanoidState().intent() == Intent::Upright) checkForAttack(a);
  }
}

void MeleeAgentHandler::checkForAttack(MeleeAgent& a) {
  PhysicsEntity_Humanoid* h = a.humanoid();
  if (!h || !meleeSensor) return;
  const MeleeSensorInput input = a.getSensorInput();
  // The cheap conditions come before the sensor, which runs physics queries.
  if (a.target() || a.hasAttackers() || a.CurrentStamina < a.staminaCost) return;
  const MeleeSensorOutput out = meleeSensor->updateSensor(input);
  PhysicsEntity_Humanoid* t = out.humanoid;
  if (!t) return;
  if (t->humanoidState().intent() == Intent::Upright && t->meleeAgent) {
    const MeleeAgent& b = *t->meleeAgent;
    // A lower order value wins: a Zombie (2) facing a ready Protagonist (0) holds back, while the
    // Protagonist skips this test and strikes at once.
    const bool readyToStrikeBack = a.attackOrder >= b.attackOrder && (!b.target() || b.target() == h) &&
                                   b.CurrentStamina >= b.staminaCost;
    if (readyToStrikeBack) {
      const engine::RigidBody2D* hb = h->capsule() ? h->capsule()->bottomRigidbody() : nullptr;
      const float hx = hb ? hb->position().x : h->approximatePositionX();
      // Equal positions count as t standing on the right of h.
      const bool tRightOfH = t->approximatePositionX() - hx >= 0.0f;
      const bool tLooksRight = !t->flipped();
      // With h at x 3 and t at x 5, t faces away when looking right, so the attack goes ahead;
      // looking left it could strike back, and the agent waits.
      const bool facesAway = (tLooksRight && tRightOfH) || (!tLooksRight && !tRightOfH);
      if (!facesAway) return;
    }
  }
  a.beginAttack(out);
  // Fired after beginAttack, so the target is already set when the humanoid changes state.
  h->fire(TransitionEvent::MeleeAttacked);
}

}  // namespace Morn::Entities::Humanoid
