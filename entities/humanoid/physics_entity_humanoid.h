// Shared base of survivors, zombies and enemy humans: a controlled entity in exactly one
// HumanoidState, changed only by transition events through the fixed table (apart from its
// own enable step and a snapshot restore), with airborne detection and the walking rule.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/event.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/rigid_body_2d.h"
#include <span>
#include "entities/base/physics_entity_controlled.h"
#include "entities/humanoid/consistent_state_transitions.h"
#include "entities/humanoid/humanoid_start_configuration.h"
#include "entities/humanoid/humanoid_state.h"

namespace Morn::Entities::Humanoid {

class APhysicsSetup;
class BodyPart;
class BodyParts;
class Capsule;
class MeleeAgent;
}  // namespace Morn::Entities::Humanoid

namespace Morn::Entities::Visuals {
class HumanoidVisualization;
}

namespace Morn::Entities::Humanoid {

class PhysicsEntity_Humanoid : public PhysicsEntity_Controlled {
  ENGINE_TYPE(PhysicsEntity_Humanoid, "Morn.Entities.Humanoid.PhysicsEntity_Humanoid", PhysicsEntity_Controlled)

 public:
  // (fromState, toState)
  using OnStateChange = engine::Event<HumanoidState, HumanoidState>;

  static constexpr float airborneDurationThreshold = 0.3f;

  static void reflect(engine::TypeBuilder<PhysicsEntity_Humanoid>& t);
  // The members level scene files carry.
  static void registerSceneMembers();

  PhysicsEntity_Humanoid();
  // Copies the authored values; subscribers, state and queue start fresh.
  PhysicsEntity_Humanoid(const PhysicsEntity_Humanoid& o);

  // --- state machine ---
  [[nodiscard]] const HumanoidState& humanoidState() const { return _state; }
  // Raises ActivateNewPhysicsState, stores, raises StateChanged and DeactivateOldPhysicsState,
  // then tells dependants; also when the value does not change.
  void setHumanoidState(const HumanoidState& value);
  // Applies the event at once; an event without a row is logged and changes nothing.
  void fire(TransitionEvent transitionEvent);
  // Queues the event for the next pending-transitions pass (contact and damage callbacks).
  void fireFromCollisionCallback(TransitionEvent transitionEvent);
  // Fires the queued events in order and empties the queue.
  void executePendingTransitions();
  [[nodiscard]] const std::vector<TransitionEvent>& pendingTransitionEvents() const { return pendingTransitionEvents_; }
  // A body part hit harder than its ragdoll threshold.
  void impact() { fireFromCollisionCallback(TransitionEvent::Hit); }

  OnStateChange ActivateNewPhysicsState;
  OnStateChange StateChanged;
  OnStateChange DeactivateOldPhysicsState;

  // --- airborne detection ---
  [[nodiscard]] bool airborne() const { return airborne_; }
  void setAirborne(bool value) { airborne_ = value; }
  [[nodiscard]] float airborneDuration() const { return airborneDuration_; }
  void setAirborneDuration(float value) { airborneDuration_ = value; }
  // Steps 1 to 3 of the per-step update: airborne bookkeeping over `deltaTime`, then the
  // controller is released for whatever claims it in this step.
  void updateAirborneAndController(float deltaTime);
  // The per-step update before the physics step: the steps above over the stepper's step
  // length, then the current physics setup's own update.
  void updateStateMachine();

  // --- movement ---
  [[nodiscard]] virtual bool moving() const { return !_onlyMoveWhenGrounded || grounded(); }
  [[nodiscard]] virtual float steeringTargetX() const = 0;
  [[nodiscard]] bool onlyMoveWhenGrounded() const { return _onlyMoveWhenGrounded; }
  [[nodiscard]] float movementForce() const { return _movementForce; }
  [[nodiscard]] float maxRelativeMovementSpeed() const { return _maxMovementVelocityHorizontal; }
  [[nodiscard]] float forwardStumbleSpeed() const { return forwardStumbleSpeed_; }
  [[nodiscard]] float backwardStumbleSpeed() const { return backwardStumbleSpeed_; }
  // The upright body's bottom rigid body, which the walkers push.
  [[nodiscard]] engine::RigidBody2D* movedBody() const {
    engine::CapsuleCollider2D* c = capsuleBottomCollider();
    return c ? c->attachedRigidbody() : nullptr;
  }
  // The depth at which this humanoid's visuals and its effects are drawn: its visualization's
  // random offset plus the visual plane (the plane alone without a visualization).
  [[nodiscard]] virtual float visualPositionZ() const;
  [[nodiscard]] bool canBeAttacked() const { return active() && _state.intent() != Intent::Teleporting; }
  // Also false once a body part is destroyed.
  [[nodiscard]] bool active() const override;
  // x of the current setup's bottom body (capsule or ragdoll), used by tactics and melee.
  [[nodiscard]] float approximatePositionX() const;
  // Areas judge a humanoid by its body, not by its object (which stays where it was placed).
  [[nodiscard]] float intersectionAreaPositionX() const override { return approximatePositionX(); }

  // --- ground probe ---
  // Ground layers of the level, depths from the accepted minimum up (own colliders hidden).
  [[nodiscard]] const engine::ContactFilter2D& contactFilter() const { return contactFilter_; }
  // One downward ray from just above (x, y); replaces GroundHit with its first hit or the empty hit.
  void probeGroundAt(float x, float y);

  // --- physics setups ---
  // The body that stands for `setup`; a setup names its humanoid and registers here at creation.
  void setPhysicsSetup(PhysicsSetup setup, APhysicsSetup* body);
  [[nodiscard]] APhysicsSetup* physicsSetup(PhysicsSetup setup) const;
  [[nodiscard]] Capsule* capsule() const;

  PhysicsEntity_Humanoid_StartConfiguration startConfiguration;
  engine::Ref<BodyParts> bodyParts;
  engine::Ref<MeleeAgent> meleeAgent;
  // Found at start-up on the humanoid's object or below it.
  engine::Ref<Visuals::HumanoidVisualization> humanoidVisualization;
  bool _onlyMoveWhenGrounded = true;
  float _movementForce = 84.0f;
  float _maxMovementVelocityHorizontal = 2.0f;
  float forwardStumbleSpeed_ = 4.5f;
  float backwardStumbleSpeed_ = 2.0f;
  // Read by the ragdoll when the humanoid dies.
  bool reduceCollisionIfSevered = false;
  std::string reducedCollisionLayer;

 protected:
  // What the probe reads of the current body; supplied by the physics setups.
  // The upright body's bottom capsule collider.
  [[nodiscard]] virtual engine::CapsuleCollider2D* capsuleBottomCollider() const;
  // The upright body's top rigid body.
  [[nodiscard]] virtual engine::RigidBody2D* capsuleTopBody() const;
  // The ragdoll's bottom and top pelvis bodies.
  [[nodiscard]] virtual engine::RigidBody2D* ragdollBottomBody() const;
  [[nodiscard]] virtual engine::RigidBody2D* ragdollTopBody() const;
  // The ragdoll's legs.
  [[nodiscard]] virtual engine::RigidBody2D* ragdollLegsBody() const;
  // The colliders of the current setup, hidden from the humanoid's own queries.
  [[nodiscard]] virtual std::span<engine::Collider2D* const> currentSetupColliders() const;
  // The current setup's per-step physics of the current intent (fires its events).
  virtual void updateCurrentPhysicsSetup();

  engine::Routine awakeEx() override;
  void updateGroundMeta() override;
  void onEnableEx() override;
  void onDisableEx() override;
  // A death: the first change into Severed, whatever follows.
  [[nodiscard]] static bool becameSevered(HumanoidState fromState, HumanoidState toState) {
    return fromState.intent() != Intent::Severed && toState.intent() == Intent::Severed;
  }
  // Follows StateChanged (death counting in the concrete kinds).
  virtual void physicsEntity_Humanoid_StateChanged(HumanoidState fromState, HumanoidState toState) {
    (void)fromState;
    (void)toState;
  }
  // A part destroyed while the humanoid is no longer active queues BodyPartDestroyed.
  virtual void bodyParts_BodyPartDestroyedChanged(BodyPart* part, bool destroyed);

 private:
  void buildContactFilter();

  engine::ContactFilter2D contactFilter_;
  APhysicsSetup* setups_[3] = {nullptr, nullptr, nullptr};
  HumanoidState _state{Intent::Upright, PhysicsSetup::Capsule};
  std::vector<TransitionEvent> pendingTransitionEvents_;
  bool airborne_ = false;
  float airborneDuration_ = 0.0f;
  bool stateChangedSubscribed_ = false;
  bool bodyPartsSubscribed_ = false;
};

}  // namespace Morn::Entities::Humanoid
