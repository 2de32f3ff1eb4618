#include "entities/humanoid/physics_entity_humanoid.h"

#include <string>

#include "engine/base/log.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "utils/veltane_profiling.h"

namespace Morn::Entities::Humanoid {

namespace {
constexpr std::size_t kPendingCapacity = 4;
}

void PhysicsEntity_Humanoid::reflect(engine::TypeBuilder<PhysicsEntity_Humanoid>& t) {
  t.field("startConfiguration", &PhysicsEntity_Humanoid::startConfiguration);
  t.field("_onlyMoveWhenGrounded", &PhysicsEntity_Humanoid::_onlyMoveWhenGrounded);
  t.field("_movementForce", &PhysicsEntity_Humanoid::_movementForce);
  t.field("_maxMovementVelocityHorizontal", &PhysicsEntity_Humanoid::_maxMovementVelocityHorizontal);
  t.field("forwardStumbleSpeed", &PhysicsEntity_Humanoid::forwardStumbleSpeed_);
  t.field("backwardStumbleSpeed", &PhysicsEntity_Humanoid::backwardStumbleSpeed_);
  Vt::Snapshots::snapshotProperty(t, "Airborne", &PhysicsEntity_Humanoid::airborne, &PhysicsEntity_Humanoid::setAirborne);
  Vt::Snapshots::snapshotProperty(t, "AirborneDuration", &PhysicsEntity_Humanoid::airborneDuration,
                                  &PhysicsEntity_Humanoid::setAirborneDuration);
  Vt::Snapshots::snapshotProperty(
      t, "State", [](PhysicsEntity_Humanoid& h) { return h.humanoidState(); },
      [](PhysicsEntity_Humanoid& h, HumanoidState s) { h.setHumanoidState(s); });
  Vt::Snapshots::snapshotProperty(
      t, "pendingTransitionEvents", [](PhysicsEntity_Humanoid& h) { return h.pendingTransitionEvents_; },
      [](PhysicsEntity_Humanoid& h, std::vector<TransitionEvent> v) { h.pendingTransitionEvents_ = std::move(v); });
}

PhysicsEntity_Humanoid::PhysicsEntity_Humanoid() { pendingTransitionEvents_.reserve(kPendingCapacity); }

PhysicsEntity_Humanoid::PhysicsEntity_Humanoid(const PhysicsEntity_Humanoid& o)
    : PhysicsEntity_Controlled(o),
      startConfiguration(o.startConfiguration),
      _onlyMoveWhenGrounded(o._onlyMoveWhenGrounded),
      _movementForce(o._movementForce),
      _maxMovementVelocityHorizontal(o._maxMovementVelocityHorizontal),
      forwardStumbleSpeed_(o.forwardStumbleSpeed_),
      backwardStumbleSpeed_(o.backwardStumbleSpeed_) {
  pendingTransitionEvents_.reserve(kPendingCapacity);
}

void PhysicsEntity_Humanoid::setHumanoidState(const HumanoidState& value) {
  const HumanoidState old = _state;
  ActivateNewPhysicsState(old, value);
  _state = value;
  StateChanged(old, value);
  DeactivateOldPhysicsState(old, value);
  setChanged();
}

void PhysicsEntity_Humanoid::fire(TransitionEvent transitionEvent) {
  auto scope = Vt::Essentials::VeltaneProfiling::profile("Humanoid.Fire", this);
  ConsistentStateTransition row;
  if (ConsistentStateTransitions::tryGet(_state, transitionEvent, row)) {
    setHumanoidState(row.destination);
    return;
  }
  engine::Log::error("Could not find transition from state " + _state.toString() + " with event " +
                         engine::enumName(transitionEvent),
                     this);
}

void PhysicsEntity_Humanoid::fireFromCollisionCallback(TransitionEvent transitionEvent) {
  pendingTransitionEvents_.push_back(transitionEvent);
}

void PhysicsEntity_Humanoid::executePendingTransitions() {
  // Events queued by listeners while these are applied wait for the next pass.
  const std::size_t n = pendingTransitionEvents_.size();
  for (std::size_t i = 0; i < n; ++i) fire(pendingTransitionEvents_[i]);
  pendingTransitionEvents_.erase(pendingTransitionEvents_.begin(),
                                 pendingTransitionEvents_.begin() + static_cast<std::ptrdiff_t>(n));
}

void PhysicsEntity_Humanoid::updateAirborneAndController(float deltaTime) {
  if (grounded()) {
    airborne_ = false;
    airborneDuration_ = 0.0f;
  } else {
    if (airborneDuration_ >= airborneDurationThreshold) airborne_ = true;
    airborneDuration_ += deltaTime;
  }
  setEntityController(nullptr);
}

void PhysicsEntity_Humanoid::onEnableEx() {
  PhysicsEntity_Controlled::onEnableEx();
  _flipped = startConfiguration.flipped();
  if (startConfiguration.physicsSetup() != PhysicsSetup::Capsule || !active())
    setHumanoidState({Intent::Ragdoll, PhysicsSetup::Ragdoll});
  else
    setHumanoidState({startConfiguration.intent(), PhysicsSetup::Capsule});
  if (!stateChangedSubscribed_) {
    StateChanged.add(this, &PhysicsEntity_Humanoid::physicsEntity_Humanoid_StateChanged);
    stateChangedSubscribed_ = true;
  }
}

void PhysicsEntity_Humanoid::onDisableEx() {
  PhysicsEntity_Controlled::onDisableEx();
  if (stateChangedSubscribed_) {
    StateChanged.remove(this, &PhysicsEntity_Humanoid::physicsEntity_Humanoid_StateChanged);
    stateChangedSubscribed_ = false;
  }
}

}  // namespace Morn::Entities::Humanoid
