/*
 * Links the parts below a humanoid to this adapter and answers their questions by forwarding to
 * that humanoid. Enabling fills the links and disabling takes them back, both working on the
 * humanoid found by the last connect(). Each query resolves the reference anew and has a neutral
 * answer for a missing humanoid, so callers need no check of their own.
 */
#include "tactics/stimulus/humanoid_stimulus_adapter.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/setups/physics_setup.h"
#include "tactics/stimulus/stimulus_agent.h"
#include "tactics/stimulus/stimulus_base.h"

namespace Morn::StimulusSystem {

using Entities::Humanoid::Intent;
using Entities::Humanoid::PhysicsEntity_AI;
using Entities::Humanoid::PhysicsEntity_Humanoid;
using Entities::Humanoid::PhysicsSetup;

// Fills only links that are still null, so it can be repeated after parts were added and leaves
// links set elsewhere alone. Without a humanoid above, nothing is wired.
void HumanoidStimulusAdapter::connect() {
  humanoid_ = getComponentInParent<PhysicsEntity_Humanoid>(true);
  PhysicsEntity_Humanoid* h = humanoid_.get();
  if (h == nullptr) return;
  for (AStimulusBase* part : h->getComponentsInChildren<AStimulusBase>(true))
    if (part->correspondingEntity == nullptr) part->correspondingEntity = this;
  // Null for a humanoid that is not a PhysicsEntity_AI; its agents are still linked, but nothing
  // steers by them. With several agents, the first one found is the one steered by.
  auto* ai = dynamic_cast<PhysicsEntity_AI*>(h);
  for (StimulusAgent* agent : h->getComponentsInChildren<StimulusAgent>(true)) {
    if (agent->humanoid == nullptr) agent->humanoid = this;
    if (ai != nullptr && ai->stimulusAgent == nullptr) ai->stimulusAgent = agent;
  }
}

void HumanoidStimulusAdapter::onEnable() { connect(); }

// Mirror of connect(): clears a part's link only if it points here, so another adapter's links
// survive. Uses the stored humanoid instead of searching again.
void HumanoidStimulusAdapter::onDisable() {
  PhysicsEntity_Humanoid* h = humanoid_.get();
  if (h == nullptr) return;
  for (AStimulusBase* part : h->getComponentsInChildren<AStimulusBase>(true))
    if (part->correspondingEntity == this) part->correspondingEntity = nullptr;
  auto* ai = dynamic_cast<PhysicsEntity_AI*>(h);
  for (StimulusAgent* agent : h->getComponentsInChildren<StimulusAgent>(true)) {
    if (agent->humanoid == this) agent->humanoid = nullptr;
    if (ai != nullptr && ai->stimulusAgent == agent) ai->stimulusAgent = nullptr;
  }
}

bool HumanoidStimulusAdapter::stimulusFlipped() const { return flipped(); }

engine::Vec2 HumanoidStimulusAdapter::stimulusForward() const {
  const PhysicsEntity_Humanoid* h = humanoid_.get();
  return h != nullptr ? h->forward() : engine::Vec2{1.0f, 0.0f};
}

// Both conditions must hold; while they don't, the agent skips its whole update and keeps its old
// target.
bool HumanoidStimulusAdapter::canFollowStimuli() const {
  const PhysicsEntity_Humanoid* h = humanoid_.get();
  if (h == nullptr) return false;
  const auto& state = h->humanoidState();
  return state.physicsSetup() == PhysicsSetup::Capsule &&
         (state.intent() == Intent::Upright || state.intent() == Intent::Crouching);
}

// Subtracts the motion of the ground body, so standing on a moving platform counts as standing
// still: 3 on ground moving at 2 gives 1. Without a moved body the result is zero.
engine::Vec2 HumanoidStimulusAdapter::groundRelativeVelocity() const {
  const PhysicsEntity_Humanoid* h = humanoid_.get();
  const engine::RigidBody2D* body = h != nullptr ? h->movedBody() : nullptr;
  if (body == nullptr) return {};
  engine::Vec2 v = body->velocity();
  if (const engine::RigidBody2D* ground = h->groundHit().rigidbody) v = v - ground->velocity();
  return v;
}

// Falls back from the moved body to the humanoid's transform, and without a humanoid to the
// adapter's own.
float HumanoidStimulusAdapter::bottomBodyX() const {
  const PhysicsEntity_Humanoid* h = humanoid_.get();
  if (h == nullptr) return transform().position().x;
  const engine::RigidBody2D* body = h->movedBody();
  return body != nullptr ? body->position().x : h->transform().position().x;
}

// Without a humanoid the target equals the current x, a difference of 0 that never causes a turn.
float HumanoidStimulusAdapter::steeringTargetX() const {
  const PhysicsEntity_Humanoid* h = humanoid_.get();
  return h != nullptr ? h->steeringTargetX() : bottomBodyX();
}

bool HumanoidStimulusAdapter::flipped() const {
  const PhysicsEntity_Humanoid* h = humanoid_.get();
  return h != nullptr && h->flipped();
}

void HumanoidStimulusAdapter::setFlipped(bool value) {
  if (PhysicsEntity_Humanoid* h = humanoid_.get()) h->setFlipped(value);
}

}  // namespace Morn::StimulusSystem
