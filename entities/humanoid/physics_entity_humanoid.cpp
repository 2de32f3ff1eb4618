/*
 * Holds a humanoid's state, turns events into state changes and keeps the ground and airborne
 * readings those changes rest on. fire looks an event up in the transition table and hands the
 * result to setHumanoidState, whose three notifications let listeners switch over; callbacks queue
 * their events for executePendingTransitions instead. In a step, updateStateMachine updates the
 * airborne timer, drops the controller and then runs the current setup, which may claim a
 * controller or fire an event. The setups sit in setups_, and the probes, positions and colliders
 * are read through those slots.
 */
#include "entities/humanoid/physics_entity_humanoid.h"

#include <string>

#include "engine/base/log.h"
#include "engine/physics2d/physics_world.h"
#include "entities/humanoid/body_parts/body_parts.h"
#include "entities/humanoid/melee/melee_agent.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "entities/overlap/exclude_from_overlap.h"
#include "entities/overlap/physics_helper.h"
#include "entities/visuals/humanoid_visualization.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/stepper/physics_stepper.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "utils/veltane_profiling.h"

namespace Morn::Entities::Humanoid {

namespace {
constexpr std::size_t kPendingCapacity = 4;
}

void PhysicsEntity_Humanoid::reflect(engine::TypeBuilder<PhysicsEntity_Humanoid>& t) {
  t.field("startConfiguration", &PhysicsEntity_Humanoid::startConfiguration);
  t.field("bodyParts", &PhysicsEntity_Humanoid::bodyParts);
  t.field("meleeAgent", &PhysicsEntity_Humanoid::meleeAgent);
  t.field("_onlyMoveWhenGrounded", &PhysicsEntity_Humanoid::_onlyMoveWhenGrounded);
  t.field("_movementForce", &PhysicsEntity_Humanoid::_movementForce);
  t.field("_maxMovementVelocityHorizontal", &PhysicsEntity_Humanoid::_maxMovementVelocityHorizontal);
  t.field("forwardStumbleSpeed", &PhysicsEntity_Humanoid::forwardStumbleSpeed_);
  t.field("backwardStumbleSpeed", &PhysicsEntity_Humanoid::backwardStumbleSpeed_);
  Vt::Snapshots::snapshotProperty(t, "Airborne", &PhysicsEntity_Humanoid::airborne, &PhysicsEntity_Humanoid::setAirborne);
  Vt::Snapshots::snapshotProperty(t, "AirborneDuration", &PhysicsEntity_Humanoid::airborneDuration,
                                  &PhysicsEntity_Humanoid::setAirborneDuration);
  // A restored state goes through setHumanoidState, so listeners see it as an ordinary change and
  // can rebuild what depends on it; writing _state directly would leave them in the old state.
  Vt::Snapshots::snapshotProperty(
      t, "State", [](PhysicsEntity_Humanoid& h) { return h.humanoidState(); },
      [](PhysicsEntity_Humanoid& h, HumanoidState s) { h.setHumanoidState(s); });
  Vt::Snapshots::snapshotProperty(
      t, "pendingTransitionEvents", [](PhysicsEntity_Humanoid& h) { return h.pendingTransitionEvents_; },
      [](PhysicsEntity_Humanoid& h, std::vector<TransitionEvent> v) {
        // Copied in, not moved: the queue keeps its reserved room (a restored empty queue has none).
        h.pendingTransitionEvents_.assign(v.begin(), v.end());
      });
}

void PhysicsEntity_Humanoid::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::PhysicsEntity_Humanoid;
  // Narrower than reflect: body parts, melee agent and the grounded rule are not registered here.
  Vt::Serializer::SceneMembers::add<PhysicsEntity_Humanoid>()
      .data(ids::startConfiguration, "startConfiguration", &PhysicsEntity_Humanoid::startConfiguration)
      .data(ids::_movementForce, "_movementForce", &PhysicsEntity_Humanoid::_movementForce)
      .data(ids::_maxMovementVelocityHorizontal, "_maxMovementVelocityHorizontal",
            &PhysicsEntity_Humanoid::_maxMovementVelocityHorizontal)
      .data(ids::forwardStumbleSpeed, "forwardStumbleSpeed", &PhysicsEntity_Humanoid::forwardStumbleSpeed_)
      .data(ids::backwardStumbleSpeed, "backwardStumbleSpeed", &PhysicsEntity_Humanoid::backwardStumbleSpeed_);
}

// Room for four events is taken up front, so queuing that many from a callback does not allocate;
// a fifth makes the vector grow.
PhysicsEntity_Humanoid::PhysicsEntity_Humanoid() { pendingTransitionEvents_.reserve(kPendingCapacity); }

// Setups, visualization, airborne values and subscription flags keep their defaults: setups are
// entered through setPhysicsSetup, and awakeEx looks up a visualization of the copy's own. A new
// authored member needs a line here, or copies fall back to its default.
PhysicsEntity_Humanoid::PhysicsEntity_Humanoid(const PhysicsEntity_Humanoid& o)
    : PhysicsEntity_Controlled(o),
      startConfiguration(o.startConfiguration),
      bodyParts(o.bodyParts),
      meleeAgent(o.meleeAgent),
      _onlyMoveWhenGrounded(o._onlyMoveWhenGrounded),
      _movementForce(o._movementForce),
      _maxMovementVelocityHorizontal(o._maxMovementVelocityHorizontal),
      forwardStumbleSpeed_(o.forwardStumbleSpeed_),
      backwardStumbleSpeed_(o.backwardStumbleSpeed_),
      reduceCollisionIfSevered(o.reduceCollisionIfSevered),
      reducedCollisionLayer(o.reducedCollisionLayer) {
  pendingTransitionEvents_.reserve(kPendingCapacity);
}

void PhysicsEntity_Humanoid::setHumanoidState(const HumanoidState& value) {
  const HumanoidState old = _state;
  // Raised before the store, so a listener that asks humanoidState() here still gets the old
  // state. A change made from inside this notification would be overwritten by the store below.
  ActivateNewPhysicsState(old, value);
  _state = value;
  // From here on humanoidState() returns the new state. A listener that calls fire inside this
  // notification nests a whole second change, and DeactivateOldPhysicsState for the first pair
  // then arrives after it.
  StateChanged(old, value);
  DeactivateOldPhysicsState(old, value);
  setChanged();
}

void PhysicsEntity_Humanoid::fire(TransitionEvent transitionEvent) {
  auto scope = Vt::Essentials::VeltaneProfiling::profile("Humanoid.Fire", this);
  ConsistentStateTransition row;
  // The row depends on the state at this moment as well as on the event, so the same event can
  // lead elsewhere, or nowhere, after another change.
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

// Works on the number of events present at the start. With two queued and a listener adding a
// third meanwhile, two are fired, two are erased and the third moves to the front.
void PhysicsEntity_Humanoid::executePendingTransitions() {
  // Events queued by listeners while these are applied wait for the next pass.
  const std::size_t n = pendingTransitionEvents_.size();
  // Indexing, not iterators: a listener may append during fire and make the vector move its
  // storage. Each event is matched against the state its predecessor left.
  for (std::size_t i = 0; i < n; ++i) fire(pendingTransitionEvents_[i]);
  pendingTransitionEvents_.erase(pendingTransitionEvents_.begin(),
                                 pendingTransitionEvents_.begin() + static_cast<std::ptrdiff_t>(n));
}

// Needs the ground result of the latest probe, since grounded() decides whether the timer restarts
// or runs on.
void PhysicsEntity_Humanoid::updateAirborneAndController(float deltaTime) {
  if (grounded()) {
    airborne_ = false;
    airborneDuration_ = 0.0f;
  } else {
    // Tested before the step is added, so the flag follows one step after the time is reached.
    // With steps of 0.15 the duration goes 0, 0.15, 0.3, and the third step off the ground sets
    // airborne. Short gaps between contacts therefore do not count as a fall.
    if (airborneDuration_ >= airborneDurationThreshold) airborne_ = true;
    airborneDuration_ += deltaTime;
  }
  // A claim lasts one step: whoever wants to drive the humanoid must claim it again after this
  // line.
  setEntityController(nullptr);
}

void PhysicsEntity_Humanoid::buildContactFilter() {
  // Starts from a fresh filter so that no earlier setting survives a rebuild.
  contactFilter_ = engine::ContactFilter2D{};
  contactFilter_.useTriggers = false;
  contactFilter_.setLayerMask(_groundedCheckLayerMask);
  contactFilter_.setDepth(PhysicsHelper::minimumOverlapDepth, PhysicsHelper::maximumOverlapDepth);
  contactFilter_.useOutsideDepth = false;
}

engine::Routine PhysicsEntity_Humanoid::awakeEx() {
  // The base class finishes waking before the filter is built from its layer mask and the
  // visualization is looked up.
  co_yield WaitAll{PhysicsEntity_Controlled::awakeEx()};
  buildContactFilter();
  // A visualization that is already assigned is kept; the search may also find none, which
  // visualPositionZ allows for.
  if (!humanoidVisualization)
    humanoidVisualization = sceneObject().getComponentInChildren<Visuals::HumanoidVisualization>(true);
}

float PhysicsEntity_Humanoid::visualPositionZ() const {
  const Visuals::HumanoidVisualization* vis = humanoidVisualization.get();
  return vis ? vis->positionZ() : Visuals::HumanoidVisualization::visualPlaneZ;
}

// The ray starts 0.05 above y and is longer by the same amount, so it still ends at y minus
// _groundCheckRayLength while a surface level with y lies inside it.
void PhysicsEntity_Humanoid::probeGroundAt(float x, float y) {
  constexpr float kAbove = 0.05f;
  engine::PhysicsWorld2D* world = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics();
  // Outside a run there is no simulation world yet: the humanoid's own world answers.
  if (!world) world = &engine::PhysicsWorld2D::of(sceneObject());
  auto& hits = PhysicsHelper::raycastHitResults();
  const int n = world->raycast({x, y + kAbove}, {0.0f, -1.0f}, _groundCheckRayLength + kAbove, contactFilter_, hits);
  // A miss stores an empty hit, which wipes the previous one; callers probe again only while
  // grounded() is false so as not to lose a hit.
  setProbedGroundHit(n > 0 ? hits[0] : engine::RayHit2D{});
}

void PhysicsEntity_Humanoid::updateGroundMeta() {
  // Lives to the end of the function, so the body's own colliders are hidden from all the probes
  // below and cannot pass for ground.
  ExcludeFromOverlap exclude(currentSetupColliders());
  switch (_state.intent()) {
    case Intent::Upright:
    case Intent::Crouching:
    case Intent::Falling: {
      // Without a collider the last ground hit stays as it was.
      const engine::CapsuleCollider2D* capsule = capsuleBottomCollider();
      if (!capsule) return;
      constexpr float kSide = 0.15f;
      const engine::Vec2 p = PhysicsHelper::getExtremumPoint(*capsule, Extremum::Minimum);
      // The side distance also serves as lift. For a lowest point at (2, 1) facing right, the
      // probes take x 2.15, 2 and 1.85, each with its ray starting at 1 + 0.15 + 0.05 = 1.2;
      // flipped, the order is 1.85, 2, 2.15.
      const float y = p.y + kSide;
      // The forward point first.
      const float first = _flipped ? -kSide : kSide;
      probeGroundAt(p.x + first, y);
      if (!grounded()) probeGroundAt(p.x, y);
      if (!grounded()) probeGroundAt(p.x - first, y);
      return;
    }
    case Intent::Ragdoll: {
      // The bottom pelvis, then the torso, then the legs.
      const engine::RigidBody2D* pelvis = ragdollBottomBody();
      const engine::RigidBody2D* top = ragdollTopBody();
      const engine::RigidBody2D* legs = ragdollLegsBody();
      // Both bodies are required before anything is probed, while the legs are optional.
      if (!pelvis || !top) return;
      probeGroundAt(pelvis->position().x, pelvis->position().y);
      if (!grounded()) probeGroundAt(top->position().x, top->position().y);
      if (!grounded() && legs) probeGroundAt(legs->position().x, legs->position().y);
      return;
    }
    default:
      // Other intents keep the last result.
      return;
  }
}

namespace {
// The enum value is the index into the three slots of setups_, so the accepted setups must be
// numbered below three. Other values have to pass validSetup first.
std::size_t setupIndex(PhysicsSetup setup) { return static_cast<std::size_t>(setup); }
bool validSetup(PhysicsSetup setup) {
  return setup == PhysicsSetup::Capsule || setup == PhysicsSetup::Ragdoll || setup == PhysicsSetup::Gibbed;
}
}  // namespace

// Stores a plain pointer without taking ownership, and replaces what the slot held; null empties
// it.
void PhysicsEntity_Humanoid::setPhysicsSetup(PhysicsSetup setup, APhysicsSetup* body) {
  if (!validSetup(setup)) return;
  setups_[setupIndex(setup)] = body;
}

APhysicsSetup* PhysicsEntity_Humanoid::physicsSetup(PhysicsSetup setup) const {
  return validSetup(setup) ? setups_[setupIndex(setup)] : nullptr;
}

// The cast is unchecked: what is registered under the Capsule slot must really be a Capsule. An
// empty slot gives null, which callers test for. The ragdoll accessors below rely on the same rule
// for their slot.
Capsule* PhysicsEntity_Humanoid::capsule() const {
  return static_cast<Capsule*>(setups_[setupIndex(PhysicsSetup::Capsule)]);
}

engine::CapsuleCollider2D* PhysicsEntity_Humanoid::capsuleBottomCollider() const {
  Capsule* c = capsule();
  return c ? c->bottomCapsuleCollider() : nullptr;
}

engine::RigidBody2D* PhysicsEntity_Humanoid::capsuleTopBody() const {
  Capsule* c = capsule();
  return c ? c->topRigidbody() : nullptr;
}

engine::RigidBody2D* PhysicsEntity_Humanoid::ragdollBottomBody() const {
  const auto* r = static_cast<const Ragdoll*>(setups_[setupIndex(PhysicsSetup::Ragdoll)]);
  return r ? r->bottomPelvisRigidbody() : nullptr;
}

engine::RigidBody2D* PhysicsEntity_Humanoid::ragdollLegsBody() const {
  const auto* r = static_cast<const Ragdoll*>(setups_[setupIndex(PhysicsSetup::Ragdoll)]);
  return r ? r->bottomRigidbody() : nullptr;
}

engine::RigidBody2D* PhysicsEntity_Humanoid::ragdollTopBody() const {
  const auto* r = static_cast<const Ragdoll*>(setups_[setupIndex(PhysicsSetup::Ragdoll)]);
  return r ? r->topRigidbody() : nullptr;
}

// The span borrows the setup's own list, so it must not outlive the setup or a change to that
// list. No registered setup gives an empty span.
std::span<engine::Collider2D* const> PhysicsEntity_Humanoid::currentSetupColliders() const {
  APhysicsSetup* s = physicsSetup(_state.physicsSetup());
  if (!s) return {};
  return {s->colliders().data(), s->colliders().size()};
}

void PhysicsEntity_Humanoid::updateCurrentPhysicsSetup() {
  if (APhysicsSetup* s = physicsSetup(_state.physicsSetup())) s->consistentUpdate();
}

// The order matters: the first call releases the controller and refreshes airborne, and the
// setup's update then reads airborne and may claim a controller. Swapped, each claim would be
// dropped at once.
void PhysicsEntity_Humanoid::updateStateMachine() {
  updateAirborneAndController(Vt::GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime());
  updateCurrentPhysicsSetup();
}

void PhysicsEntity_Humanoid::onEnableEx() {
  PhysicsEntity_Controlled::onEnableEx();
  // Facing is set before the state, so listeners of the first change already see it.
  _flipped = startConfiguration.flipped();
  // A humanoid that starts outside the capsule, or is already inactive, begins as a ragdoll
  // whatever intent was configured.
  if (startConfiguration.physicsSetup() != PhysicsSetup::Capsule || !active())
    setHumanoidState({Intent::Ragdoll, PhysicsSetup::Ragdoll});
  else
    setHumanoidState({startConfiguration.intent(), PhysicsSetup::Capsule});
  // Subscribed after the starting state is set, so this object's own handler does not see that
  // change, and a start state is not taken for a death. The flag prevents a second subscription.
  if (!stateChangedSubscribed_) {
    StateChanged.add(this, &PhysicsEntity_Humanoid::physicsEntity_Humanoid_StateChanged);
    stateChangedSubscribed_ = true;
  }
  if (bodyParts && !bodyPartsSubscribed_) {
    bodyParts->BodyPartDestroyedChanged.add(this, &PhysicsEntity_Humanoid::bodyParts_BodyPartDestroyedChanged);
    bodyPartsSubscribed_ = true;
  }
}

bool PhysicsEntity_Humanoid::active() const {
  return PhysicsEntity_Controlled::active() && !(bodyParts && bodyParts->anyBodyPartDestroyed());
}

float PhysicsEntity_Humanoid::approximatePositionX() const {
  const engine::RigidBody2D* b = nullptr;
  // Any setup other than the ragdoll, gibbed included, is answered by the capsule's bottom body;
  // with no body the object's own x is used.
  if (_state.physicsSetup() == PhysicsSetup::Ragdoll)
    b = ragdollBottomBody();
  else if (const Capsule* c = capsule())
    b = c->bottomRigidbody();
  return b ? b->position().x : transform().position().x;
}

void PhysicsEntity_Humanoid::bodyParts_BodyPartDestroyedChanged(BodyPart* part, bool destroyed) {
  (void)part;
  // active() asks bodyParts itself, so a destroyed part counts here as soon as bodyParts reports
  // it. A part reported as not destroyed queues nothing.
  if (!active() && destroyed) fireFromCollisionCallback(TransitionEvent::BodyPartDestroyed);
}

void PhysicsEntity_Humanoid::onDisableEx() {
  PhysicsEntity_Controlled::onDisableEx();
  if (stateChangedSubscribed_) {
    StateChanged.remove(this, &PhysicsEntity_Humanoid::physicsEntity_Humanoid_StateChanged);
    stateChangedSubscribed_ = false;
  }
  if (bodyPartsSubscribed_ && bodyParts) {
    bodyParts->BodyPartDestroyedChanged.remove(this, &PhysicsEntity_Humanoid::bodyParts_BodyPartDestroyedChanged);
  }
  // Cleared even when bodyParts is gone by now, so that the next enable can subscribe again.
  bodyPartsSubscribed_ = false;
}

}  // namespace Morn::Entities::Humanoid
