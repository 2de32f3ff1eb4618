/*
 * Drives the upright model of a humanoid in two ways. Changes of the humanoid's state arrive as an
 * intent, which is turned into flags and passed to the animator at once, while preAnimatorUpdate()
 * places the model on the capsule's bottom body and feeds the continuous values such as speed and
 * aim. The flags are remembered here, so the setters can tell a real change from a repeat.
 * Enabling subscribes to the state event and also copies the current intent, because earlier
 * changes were not seen.
 */
#include "entities/visuals/capsule_visual_updater.h"

#include <cmath>

#include "engine/base/math/mathf.h"
#include "engine/core/scene_object.h"
#include "entities/humanoid/melee/melee_agent.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/visuals/humanoid_figure.h"
#include "entities/visuals/humanoid_visualization.h"
#include "framework/objects/scene_object_helper.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"
#include "utils/random_helper.h"

namespace Morn::Entities::Visuals {

using Humanoid::Intent;
using A = HumanoidAnimator;

void CapsuleVisualUpdater::reflect(engine::TypeBuilder<CapsuleVisualUpdater>& t) {
  t.field("animationReferenceSpeed", &CapsuleVisualUpdater::animationReferenceSpeed);
  t.field("maximumClimbHeight", &CapsuleVisualUpdater::maximumClimbHeight);
  // Restoring a snapshot goes through the setter, so the animator's parameter changes together
  // with the flag. The idle offset below is written directly, as preAnimatorUpdate() sends it to
  // the animator anyway.
  Vt::Snapshots::snapshotProperty(
      t, "Falling", [](CapsuleVisualUpdater& u) { return u.falling_; },
      [](CapsuleVisualUpdater& u, bool v) { u.setFalling(v); });
  Vt::Snapshots::snapshotProperty(
      t, "Climbing", [](CapsuleVisualUpdater& u) { return u.climbing_; },
      [](CapsuleVisualUpdater& u, bool v) { u.setClimbing(v); });
  Vt::Snapshots::snapshotProperty(
      t, "MeleeAttacking", [](CapsuleVisualUpdater& u) { return u.meleeAttacking_; },
      [](CapsuleVisualUpdater& u, bool v) { u.setMeleeAttacking(v); });
  Vt::Snapshots::snapshotProperty(
      t, "RidingPickup", [](CapsuleVisualUpdater& u) { return u.ridingPickup_; },
      [](CapsuleVisualUpdater& u, bool v) { u.setRidingPickup(v); });
  Vt::Snapshots::snapshotProperty(
      t, "idleCycleOffset", [](CapsuleVisualUpdater& u) { return u.idleCycleOffset; },
      [](CapsuleVisualUpdater& u, float v) { u.idleCycleOffset = v; });
}

// Without an assigned bottom, the first child of the first child is taken and kept. The result is
// null while that hierarchy does not exist, and the search is repeated on the next call.
engine::Transform* CapsuleVisualUpdater::bottomTransform() {
  if (!bottom) {
    const auto& first = transform().children();
    if (!first.empty() && !first[0]->children().empty()) bottom = first[0]->children()[0];
  }
  return bottom.get();
}

engine::AnimStateMachine* CapsuleVisualUpdater::animator() {
  engine::Transform* b = bottomTransform();
  engine::AnimStateMachine* a = findAnimator(animator_, b ? &b->sceneObject() : nullptr);
  // The flag is set before the draw, so a random controller is chosen at most once per updater. A
  // later call must not swap the controller of a running animator.
  if (a && !overrideApplied_) {
    overrideApplied_ = true;
    if (overrideAnimatorProbabilities && overrideAnimatorProbabilities->count() > 0)
      if (auto controller = overrideAnimatorProbabilities->getRandomElement()) a->setController(std::move(controller));
  }
  return a;
}

engine::Routine CapsuleVisualUpdater::awakeEx() {
  co_yield WaitAll{AVisualUpdater::awakeEx()};
  idleCycleOffset = Vt::Essentials::Math::RandomHelper::range(-1.0f, 1.0f);
}

void CapsuleVisualUpdater::setFalling(bool value) {
  // An unchanged value stops here, before the animator is looked up.
  if (falling_ == value) return;
  falling_ = value;
  if (auto* a = animator()) a->setBool(A::IsFalling, value);
}

void CapsuleVisualUpdater::setJumping(bool value) {
  if (jumping_ == value) return;
  jumping_ = value;
  if (auto* a = animator()) a->setBool(A::IsJumping, value);
}

void CapsuleVisualUpdater::setClimbing(bool value) {
  if (climbing_ == value) return;
  climbing_ = value;
  auto* a = animator();
  if (!a) return;
  if (!value) {
    // Clears a climb trigger that the animator has not used yet, which could otherwise start a
    // climb after the humanoid has stopped climbing.
    a->resetTrigger(A::Climb);
    return;
  }
  a->setTrigger(A::Climb);
  // The obstacle's height above the body's lowest point; the gap agent's lower gap height
  // joins here once humanoids negotiate gaps, until then the body's own step height.
  float height = 0.0f;
  if (Humanoid::PhysicsEntity_Humanoid* h = humanoid())
    if (Humanoid::Capsule* c = h->capsule()) height = c->width() / 2.0f;
  // The height is given as a share of maximumClimbHeight: a capsule 0.5 wide gives 0.25 / 1.0 =
  // 0.25. A maximum of zero or less gives 0 instead of a division by zero.
  a->setFloat(A::ObstacleHeight, maximumClimbHeight > 0.0f ? height / maximumClimbHeight : 0.0f);
}

void CapsuleVisualUpdater::setMeleeAttacking(bool value) {
  // The early return matters for the trigger: a repeated true must not start a second strike
  // animation.
  if (meleeAttacking_ == value) return;
  meleeAttacking_ = value;
  if (auto* a = animator()) {
    if (value)
      a->setTrigger(A::Attack);
    else
      a->resetTrigger(A::Attack);
  }
}

void CapsuleVisualUpdater::setRidingPickup(bool value) {
  // Unlike the other setters this one has no early return, so the bool is written to the animator
  // on every call.
  ridingPickup_ = value;
  if (auto* a = animator()) a->setBool(A::IsRidingPickup, value);
}

// An intent matches at most one of these flags, so setting one clears the others. An intent
// outside the five clears them all.
void CapsuleVisualUpdater::setFlagsFrom(Intent intent) {
  setFalling(intent == Intent::Falling);
  setJumping(intent == Intent::Jumping);
  setClimbing(intent == Intent::Climbing);
  setMeleeAttacking(intent == Intent::MeleeAttacking);
  setRidingPickup(intent == Intent::RidingPickup);
}

void CapsuleVisualUpdater::onStateChanged(Humanoid::HumanoidState, Humanoid::HumanoidState toState) {
  // State changes before the simulation starts are ignored.
  if (!Vt::GameSDK::ConsistentPhysics::PhysicsStepper::simulationStarted()) return;
  // Read before setFlagsFrom() overwrites it, so the effect appears only on the step from not
  // attacking to attacking. onEnableEx() calls setFlagsFrom() directly and therefore spawns no
  // effect for a strike already under way.
  const bool wasAttacking = meleeAttacking_;
  setFlagsFrom(toState.intent());
  if (!wasAttacking && meleeAttacking_) spawnMeleeEffect();
}

void CapsuleVisualUpdater::spawnMeleeEffect() {
  Humanoid::PhysicsEntity_Humanoid* h = humanoid();
  Humanoid::Capsule* c = h ? h->capsule() : nullptr;
  Humanoid::MeleeAgent* melee = h ? h->sceneObject().getComponentInChildren<Humanoid::MeleeAgent>(true) : nullptr;
  if (!c || !c->bottomRigidbody() || !melee || !melee->meleeEffectPrefab) return;
  engine::SceneObject& effect = Vt::Essentials::SceneObjectHelper::instantiate(
      *melee->meleeEffectPrefab, &c->bottomRigidbody()->transform(),
      engine::Vec3{0.0f, 0.75f * c->getExpansion(), h->visualPositionZ()}, std::nullopt, std::nullopt, {},
      Vt::Essentials::ActivationType::AlwaysActivate);
  // The effect's right axis along the look direction.
  const engine::Vec2 f = h->forward();
  effect.transform().setRotation(engine::Quat::fromToRotation({1.0f, 0.0f, 0.0f}, {f.x, f.y, 0.0f}));
}

void CapsuleVisualUpdater::onEnableEx() {
  AVisualUpdater::onEnableEx();
  if (Humanoid::PhysicsEntity_Humanoid* h = humanoid()) {
    // The flag keeps a repeated enable from adding the handler twice, which would handle each
    // state change twice.
    if (!subscribed_) h->StateChanged.add(this, &CapsuleVisualUpdater::onStateChanged);
    subscribed_ = true;
    setFlagsFrom(h->humanoidState().intent());
  }
  updateTransformAndAnimation(0.0f);
}

void CapsuleVisualUpdater::onDisableEx() {
  if (subscribed_ && physicsEntity_Humanoid) physicsEntity_Humanoid->StateChanged.remove(this, &CapsuleVisualUpdater::onStateChanged);
  subscribed_ = false;
  AVisualUpdater::onDisableEx();
}

void CapsuleVisualUpdater::preAnimatorUpdate(float deltaTime) {
  engine::AnimStateMachine* a = animator();
  engine::Transform* root = bottomTransform();
  Humanoid::PhysicsEntity_Humanoid* h = humanoid();
  Humanoid::Capsule* c = h ? h->capsule() : nullptr;
  if (!a || !root || !c || !c->bottomRigidbody()) return;
  // Half the width is the distance from the bottom body's centre down to the model's root: a body
  // at height 1.0 with width 0.5 puts the root at 0.75.
  const float g = c->width() / 2.0f;
  const HumanoidVisualization* vis = visualization();
  const float z = vis ? vis->positionZ() : HumanoidVisualization::visualPlaneZ;
  a->setFloat(A::IdleCycleOffset, idleCycleOffset);

  if (h->humanoidState().intent() == Intent::Teleporting) {
    // Portal passages move the model straight with its body (no survivor smoothing until
    // survivors carry their portal progress).
    const engine::Vec3 b = c->bottomRigidbody()->sceneObject().transform().position();
    // c0 and c1 are the body's centre before and after the move. Only their x and z differences
    // form the direction, so the model turns into the depth but never tilts; a depth change of
    // 0.01 or less keeps the old rotation.
    const engine::Vec3 c0 = root->position() + engine::Vec3{0.0f, g, 0.0f};
    root->setPosition(b - engine::Vec3{0.0f, g, 0.0f});
    const engine::Vec3 c1 = root->position() + engine::Vec3{0.0f, g, 0.0f};
    if (std::fabs(c1.z - c0.z) > 0.01f) {
      lastDirection = {c1.x - c0.x, 0.0f, c1.z - c0.z};
      root->setRotation(engine::Quat::lookRotation(lastDirection));
    }
    a->setFloat(A::Velocity, 5.0f);
    // Leaving here keeps dampedVelocity_ untouched, so after the passage the smoothing goes on
    // from the speed held before it.
    return;
  }
  const engine::Vec2 p = c->bottomRigidbody()->position();
  root->setPosition({p.x, p.y - g, z});
  const engine::Vec2 f = h->forward();
  root->setRotation(engine::Quat::lookRotation({f.x, f.y, 0.0f}));
  a->setFloat(A::Expand, c->getExpansion());
  // The sign is dropped because the rotation already shows the facing: a speed of -3 with a
  // reference of 2 gives 1.5. A humanoid whose maximum relative speed is 0 gets 0, even when its
  // body is being moved.
  const float target = h->maxRelativeMovementSpeed() != 0.0f && animationReferenceSpeed > 0.0f
                           ? std::fabs(c->getSignedSpeedAlongSlopedGround()) / animationReferenceSpeed
                           : 0.0f;
  // dampVelocity_ is the smoothing's own rate of change and has to survive between frames.
  dampedVelocity_ = engine::mathf::smoothDamp(dampedVelocity_, target, dampVelocity_, velocityDampTime, INFINITY,
                                              deltaTime);
  a->setFloat(A::Velocity, dampedVelocity_);
  if (const auto* s = dynamic_cast<const Humanoid::PhysicsEntity_Protagonist*>(h)) {
    // Measured from straight down, so aiming down gives 0, a 90 degree angle gives 0.5 and
    // straight up gives 1.
    const float angle = engine::angle(engine::Vec2{0.0f, -1.0f}, s->aimDirection());
    a->setFloat(A::AimAngle, angle / 180.0f);
  }
}

}  // namespace Morn::Entities::Visuals
