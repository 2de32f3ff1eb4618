/*
 * Runs the upright body: two rigid bodies joined by a slider, with one update per intent for
 * standing, jumping, crouching, falling, climbing, melee and teleporting. The humanoid calls
 * consistentUpdate in each step, and the matching update applies forces, claims a controller or
 * fires an event. That event changes the state at once and comes back through onStateChanged,
 * whose setters begin or end each activity. Distances, joint limit and material measured in
 * onCreate are the reference that later placement, expansion and clean-up rely on, so creation
 * must come first.
 */
#include "entities/humanoid/setups/capsule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/base/math/mathf.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/physics_world.h"
#include "entities/directions/direction.h"
#include "entities/humanoid/damage/collision_sensor.h"
#include "entities/humanoid/damage/damage_zone.h"
#include "entities/humanoid/gaps/gap_agent.h"
#include "entities/explosives/collider_closest_point.h"
#include "entities/humanoid/melee/melee_agent.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "entities/overlap/physics_helper.h"
#include "entities/portals/physics_object_mover_portal.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities::Humanoid {

namespace {
using Stepper = Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

}  // namespace

void Capsule::reflect(engine::TypeBuilder<Capsule>& t) {
  t.field("fallingStumbleSpeedThreshold", &Capsule::fallingStumbleSpeedThreshold);
  t.field("fallingStumbleDurationThreshold", &Capsule::fallingStumbleDurationThreshold);
  t.field("landingLockDuration", &Capsule::landingLockDuration);
  t.field("jumpDuration", &Capsule::jumpDuration);
  t.field("jumpForce", &Capsule::jumpForce);
  t.field("crouchDuration", &Capsule::crouchDuration);
  t.field("crouchLowLimit", &Capsule::crouchLowLimit);
  t.field("crouchSmoothDuration", &Capsule::crouchSmoothDuration);
  t.field("meleeOriginOffsetFromHead", &Capsule::meleeOriginOffsetFromHead);
  // An absolute time on the stepper's clock, unlike the durations below, which count up from zero.
  Vt::Snapshots::snapshotField(t, "landingLockEndTime", &Capsule::landingLockEndTime);
  Vt::Snapshots::snapshotField(t, "currentJumpDuration", &Capsule::currentJumpDuration);
  Vt::Snapshots::snapshotField(t, "currentCrouchDuration", &Capsule::currentCrouchDuration);
  Vt::Snapshots::snapshotField(t, "crouchSmoothVelocity", &Capsule::crouchSmoothVelocity);
  // Written back through the setters, so a restore ends a jump or crouch properly.
  Vt::Snapshots::snapshotProperty(t, "Jumping", &Capsule::jumping, &Capsule::setJumping);
  Vt::Snapshots::snapshotProperty(t, "Crouching", &Capsule::crouching, &Capsule::setCrouching);
  Vt::Snapshots::snapshotProperty(t, "Teleporting", &Capsule::teleporting, &Capsule::setTeleporting);
  t.field("preClimbDuration", &Capsule::preClimbDuration);
  t.field("climbDuration", &Capsule::climbDuration);
  t.field("climbSpringStiffness", &Capsule::climbSpringStiffness);
  t.field("climbHorizontalForceDelay", &Capsule::climbHorizontalForceDelay);
  t.field("climbHorizontalForce", &Capsule::climbHorizontalForce);
  Vt::Snapshots::snapshotField(t, "currentClimbDuration", &Capsule::currentClimbDuration);
  // Given in the space of the gap collider whenever there is one, so the point and _climbCollider
  // have to be restored together.
  Vt::Snapshots::snapshotField(t, "localClimbPoint", &Capsule::localClimbPoint);
  Vt::Snapshots::snapshotReferenceField(t, "_climbCollider", &Capsule::_climbCollider);
  Vt::Snapshots::snapshotProperty(t, "BeganActualClimb", &Capsule::beganActualClimb, &Capsule::setBeganActualClimb);
  Vt::Snapshots::snapshotProperty(t, "Climbing", &Capsule::climbing, &Capsule::setClimbing);
  Vt::Snapshots::snapshotProperty(t, "Meleeing", &Capsule::meleeing, &Capsule::setMeleeing);
}

// Timers, activity flags, measured distances and the sensor are not in this list: they belong to
// one running body, and onCreate measures the copy afresh. New authored members must be added
// here.
Capsule::Capsule(const Capsule& o)
    : APhysicsSetup(o),
      _topRigidbody(o._topRigidbody),
      _bottomRigidbody(o._bottomRigidbody),
      _topCircleCollider(o._topCircleCollider),
      _bottomCapsuleCollider(o._bottomCapsuleCollider),
      fallingStumbleSpeedThreshold(o.fallingStumbleSpeedThreshold),
      fallingStumbleDurationThreshold(o.fallingStumbleDurationThreshold),
      sliderJoint(o.sliderJoint),
      expandForceCurve(o.expandForceCurve),
      expandSpeedCurve(o.expandSpeedCurve),
      landingLockDuration(o.landingLockDuration),
      jumpDuration(o.jumpDuration),
      jumpForce(o.jumpForce),
      jumpPhysicsMaterial(o.jumpPhysicsMaterial),
      crouchDuration(o.crouchDuration),
      crouchLowLimit(o.crouchLowLimit),
      crouchSmoothDuration(o.crouchSmoothDuration),
      meleeOriginOffsetFromHead(o.meleeOriginOffsetFromHead),
      gapAgent(o.gapAgent),
      preClimbDuration(o.preClimbDuration),
      climbDuration(o.climbDuration),
      climbSpringStiffness(o.climbSpringStiffness),
      climbHorizontalForceDelay(o.climbHorizontalForceDelay),
      climbHorizontalForce(o.climbHorizontalForce),
      meleeNoisePrefab(o.meleeNoisePrefab) {}

void Capsule::onCreate() {
  APhysicsSetup::onCreate();
  // Without all four parts nothing is measured and no sensor is attached; the other methods
  // therefore test their bodies and distances themselves.
  if (!_topRigidbody || !_bottomRigidbody || !_bottomCapsuleCollider || !_topCircleCollider) {
    engine::Log::error("Capsule is missing its bodies or colliders", this);
    return;
  }
  initialPhysicsMaterial_ = _bottomCapsuleCollider->sharedMaterial();
  // Taken from the pose at creation, so the bodies must still stand as authored. Tops at 1.5 and
  // bottoms at 0.5 give 1.0, which from then on means fully extended.
  initialDistanceBetweenBottomAndTop_ = std::fabs(_topRigidbody->position().y - _bottomRigidbody->position().y);
  if (physicsEntity_Humanoid) {
    const float humanoidY = physicsEntity_Humanoid->transform().position().y;
    initialDistanceBetweenHumanoidAndBottom_ = std::fabs(humanoidY - _bottomRigidbody->position().y);
  }
  // Kept because crouching lowers the limit on the joint itself, and setCrouching needs the
  // original to put back.
  if (sliderJoint) initialSliderJointMaxLimit_ = sliderJoint->limits().max;
  // This list is what the humanoid hides from its own ground probes; a collider left out could be
  // taken for ground.
  colliders_.push_back(_bottomCapsuleCollider.get());
  colliders_.push_back(_topCircleCollider.get());
  bottomSensor_ = _bottomRigidbody->sceneObject().getComponentInChildren<CollisionSensor>(true);
  if (bottomSensor_) bottomSensor_->Collided.add(this, &Capsule::onBottomCollision);
}

void Capsule::onDestroy() {
  // Unsubscribed while the sensor reference is still held, so the sensor does not call back into a
  // destroyed capsule.
  if (bottomSensor_) bottomSensor_->Collided.remove(this, &Capsule::onBottomCollision);
  bottomSensor_ = nullptr;
  APhysicsSetup::onDestroy();
}

// Hands the ragdoll the averaged contact velocity with its sign turned, for use on its top body.
// Contacts of (2, -4) and (4, -6) average (3, -5) and pass on (-3, 5). The empty test above the
// sum also keeps the division from dividing by zero.
void Capsule::onBottomCollision(const engine::Collision2D& collision) {
  if (!physicsEntity_Humanoid || collision.contacts.empty()) return;
  auto* ragdoll = static_cast<Ragdoll*>(physicsEntity_Humanoid->physicsSetup(PhysicsSetup::Ragdoll));
  if (!ragdoll) return;
  engine::Vec2 v{};
  for (const engine::ContactPoint2D& c : collision.contacts) v = v + c.relativeVelocity;
  v = v * (1.0f / static_cast<float>(collision.contacts.size()));
  ragdoll->setPendingTopRigidbodyVelocity({-v.x, -v.y});
}

void Capsule::onEnable() {
  APhysicsSetup::onEnable();
  // The flag keeps repeated enables from subscribing twice, which would run the state handler
  // twice for each change.
  if (physicsEntity_Humanoid && !subscribed_) {
    physicsEntity_Humanoid->StateChanged.add(this, &Capsule::onStateChanged);
    subscribed_ = true;
  }
  resetCapsule();
}

void Capsule::onDisable() {
  if (physicsEntity_Humanoid && subscribed_) physicsEntity_Humanoid->StateChanged.remove(this, &Capsule::onStateChanged);
  subscribed_ = false;
}

// Brings the body to rest and drops the impact velocity kept for the ragdoll, so that an old
// collision does not drive a later fall. Used on enable and when teleporting begins.
void Capsule::resetCapsule() {
  if (physicsEntity_Humanoid)
    if (auto* ragdoll = static_cast<Ragdoll*>(physicsEntity_Humanoid->physicsSetup(PhysicsSetup::Ragdoll)))
      ragdoll->hasPendingTopRigidbodyVelocity = false;
  if (!_topRigidbody || !_bottomRigidbody) return;
  for (engine::RigidBody2D* b : {_topRigidbody.get(), _bottomRigidbody.get()}) {
    b->setVelocity({0.0f, 0.0f});
    b->setAngularVelocity(0.0f);
  }
}

engine::Vec2 Capsule::velocity() const { return _bottomRigidbody ? _bottomRigidbody->velocity() : engine::Vec2{}; }

void Capsule::setVelocity(engine::Vec2 value) {
  // Both bodies or neither: setting one alone would pull them apart along the joint.
  if (!_topRigidbody || !_bottomRigidbody) return;
  _topRigidbody->setVelocity(value);
  _bottomRigidbody->setVelocity(value);
}

void Capsule::setBottomPhysicsMaterial(engine::PhysicsMaterial2D* material) {
  if (_bottomCapsuleCollider) _bottomCapsuleCollider->setSharedMaterial(material);
}

// Rebuilds the upright pose from the humanoid's object and the measured distances. With the object
// at y 2, a bottom distance of 0.5 and a body distance of 1.0, the bodies go to 2.5 and 3.5. Both
// distances are absolute values, so the bodies are placed above the object.
void Capsule::initialize(const PhysicsEntity_Humanoid_StartConfiguration& start) {
  if (!_topRigidbody || !_bottomRigidbody || !physicsEntity_Humanoid) return;
  const engine::Vec3 h = physicsEntity_Humanoid->transform().position();
  const engine::Vec2 bottom{h.x, h.y + initialDistanceBetweenHumanoidAndBottom_};
  _bottomRigidbody->setPosition(bottom);
  _topRigidbody->setPosition({bottom.x, bottom.y + initialDistanceBetweenBottomAndTop_});
  setVelocity(start.velocity());
  _bottomRigidbody->setAngularVelocity(0.0f);
  _topRigidbody->setAngularVelocity(0.0f);
}

// The end time itself no longer counts as locked, so a duration of zero gives no lock.
bool Capsule::isLandingLocked() const { return Stepper::time() < landingLockEndTime; }

void Capsule::setPosition(engine::Vec3 position) {
  if (!_topRigidbody || !_bottomRigidbody) return;
  // A moved object hands its body the angle its transform reads back, within [0, 360): a body
  // turned below 0 or past a full turn would jump by a whole turn, which its joints take for a
  // real one. Each body keeps the angle it had.
  const float bottomAngle = _bottomRigidbody->rotation(), topAngle = _topRigidbody->rotation();
  // The given position is the lowest point of the body, and the bottom body's centre lies half a
  // width above it. With width 0.5, distance 1.0 and y 3, the bodies go to 3.25 and 4.25.
  const float half = width() / 2.0f;
  _bottomRigidbody->transform().setPosition({position.x, position.y + half, position.z});
  _topRigidbody->transform().setPosition(
      {position.x, position.y + half + initialDistanceBetweenBottomAndTop_, position.z});
  engine::PhysicsWorld2D* world = _bottomRigidbody->world();
  // Without a world or created bodies the transforms alone carry the new place.
  if (!world || !_bottomRigidbody->b2body() || !_topRigidbody->b2body()) return;
  // The moved transforms are pushed into the bodies first and the saved angles written after; the
  // other way round the sync would overwrite them.
  world->syncTransforms();
  _bottomRigidbody->setRotation(bottomAngle);
  _topRigidbody->setRotation(topAngle);
}

// Gives 1 for the distance at creation and less when squeezed: 0.6 of 1.0 is 0.6, and a stretch to
// 1.2 is cut to 1. A reference distance of zero returns 0 instead of dividing by it.
float Capsule::getExpansion() const {
  if (!_topRigidbody || !_bottomRigidbody || initialDistanceBetweenBottomAndTop_ <= 0.0f) return 0.0f;
  const float d = engine::distance(_topRigidbody->position(), _bottomRigidbody->position());
  return std::clamp(d / initialDistanceBetweenBottomAndTop_, 0.0f, 1.0f);
}

// Positive means moving the way the humanoid faces, negative backwards. Off the ground the
// horizontal axis stands in for the tangent. Facing left on flat ground, the tangent (1, 0)
// becomes (-1, 0), so a relative velocity of (-3, 0) gives 3.
float Capsule::getSignedSpeedAlongSlopedGround() const {
  if (!physicsEntity_Humanoid || !_bottomRigidbody) return 0.0f;
  engine::Vec2 t = physicsEntity_Humanoid->grounded() ? physicsEntity_Humanoid->groundTangent() : engine::Vec2{1.0f, 0.0f};
  if (physicsEntity_Humanoid->flipped()) t = {-t.x, -t.y};
  const engine::Vec2 r =
      PhysicsObjectMover_LinearHumanoid::getRelativeVelocity(*_bottomRigidbody, physicsEntity_Humanoid->groundHit());
  return engine::dot(t, r);
}

engine::Vec2 Capsule::meleeOrigin() const {
  if (!_topRigidbody) return {};
  const float a = _topRigidbody->rotation() * 3.14159265f / 180.0f;
  // The body's own up direction: (0, 1) at 0 degrees and (-1, 0) at 90, so the origin tilts along
  // with the body.
  const engine::Vec2 up{-std::sin(a), std::cos(a)};
  return _topRigidbody->position() + up * meleeOriginOffsetFromHead;
}

// Speed and force are both looked up at the current expansion, so the motor has to be refreshed in
// each step in which the body should hold or regain its height.
void Capsule::updateExpandMotor() {
  if (!sliderJoint) return;
  const float e = getExpansion();
  PhysicsHelper::setSliderJointMotor(*sliderJoint, expandSpeedCurve.evaluate(e), expandForceCurve.evaluate(e));
}

// The intent is read once, so an event fired inside an update does not start the next intent's
// update until the following step. The two tests here are what allow the updates to use the
// humanoid and the bottom body unchecked.
void Capsule::consistentUpdate() {
  if (!physicsEntity_Humanoid || !_bottomRigidbody) return;
  switch (physicsEntity_Humanoid->humanoidState().intent()) {
    case Intent::Upright: updateIdle(); break;
    case Intent::Jumping: updateJump(); break;
    case Intent::Crouching: updateCrouch(); break;
    case Intent::Falling: updateFalling(); break;
    case Intent::Climbing: updateClimb(); break;
    case Intent::MeleeAttacking: updateMeleeAttack(); break;
    case Intent::Teleporting: claimPortalMover(); break;
    default: break;
  }
}

void Capsule::claimWalker() {
  // Levels without a walker leave the humanoid standing.
  if (!PhysicsObjectMover_LinearHumanoid::doesSingletonInstanceExist()) return;
  physicsEntity_Humanoid->setEntityController(PhysicsObjectMover_LinearHumanoid::instance());
}

void Capsule::claimPortalMover() {
  if (!Portals::PhysicsObjectMover_Portal::doesSingletonInstanceExist()) return;
  physicsEntity_Humanoid->setEntityController(Portals::PhysicsObjectMover_Portal::instance());
}

// One outcome per step, in order of urgency: losing the ground, then stumbling, then walking. A
// step that fires an event does not claim the walker.
void Capsule::updateIdle() {
  updateExpandMotor();
  if (physicsEntity_Humanoid->airborne())
    physicsEntity_Humanoid->fire(TransitionEvent::BecameAirborne);
  else if (shouldStumble())
    physicsEntity_Humanoid->fire(TransitionEvent::Stumbled);
  else if (physicsEntity_Humanoid->moving())
    claimWalker();
}

bool Capsule::shouldStumble() const {
  if (!physicsEntity_Humanoid->grounded()) return false;
  const float s = getSignedSpeedAlongSlopedGround();
  if (s < 0.0f) return -s >= physicsEntity_Humanoid->backwardStumbleSpeed();
  if (s > 0.0f) return s >= physicsEntity_Humanoid->forwardStumbleSpeed();
  return false;
}

void Capsule::beginJump() {
  currentJumpDuration = 0.0f;
  _bottomRigidbody->addForce({0.0f, jumpForce.y}, engine::ForceMode2D::Impulse);
  // The hit comes from the last probe before the jump, as jumping is not among the intents that
  // probe. The ground's body receives the opposite impulse at that point, so a loose object is
  // pushed down by the one who leaps off it.
  const engine::RayHit2D& hit = physicsEntity_Humanoid->groundHit();
  if (hit.collider)
    if (engine::RigidBody2D* ground = hit.collider->attachedRigidbody())
      ground->addForceAtPosition({0.0f, -jumpForce.y}, hit.point, engine::ForceMode2D::Impulse);
  // Stays on until setJumping(false) puts the material from creation back.
  setBottomPhysicsMaterial(jumpPhysicsMaterial.get());
}

void Capsule::setJumping(bool value) {
  // onStateChanged calls this on every change, so the early return is what limits the take-off
  // impulse to one per jump.
  if (_jumping == value) return;
  _jumping = value;
  if (!_bottomRigidbody || !physicsEntity_Humanoid) return;
  if (value)
    beginJump();
  else
    setBottomPhysicsMaterial(initialPhysicsMaterial_.get());
}

void Capsule::updateJump() {
  updateExpandMotor();
  currentJumpDuration += Stepper::deltaTime();
  const engine::Vec2 look = Directions::Morn_DirectionExtensions::getDirectionVector(physicsEntity_Humanoid->lookDirection());
  // Applied anew in each step, in contrast to the single upward impulse at take-off.
  _bottomRigidbody->addForce(look * jumpForce.x);
  // With a duration of 0.25 and steps of 0.1 the timer reads 0.1, 0.2, 0.3, so the third step ends
  // the jump.
  if (currentJumpDuration >= jumpDuration) physicsEntity_Humanoid->fire(TransitionEvent::Done);
}

void Capsule::setCrouching(bool value) {
  if (_crouching == value) return;
  _crouching = value;
  if (value) {
    currentCrouchDuration = 0.0f;
    crouchSmoothVelocity = 0.0f;
  } else if (sliderJoint) {
    // The limit goes back in one step, although updateCrouch lowers it gradually. Left lowered, it
    // would keep the body short after the crouch.
    engine::JointTranslationLimits2D l = sliderJoint->limits();
    l.max = initialSliderJointMaxLimit_;
    sliderJoint->setLimits(l);
  }
}

void Capsule::updateCrouch() {
  updateExpandMotor();
  const float dt = Stepper::deltaTime();
  if (sliderJoint) {
    engine::JointTranslationLimits2D l = sliderJoint->limits();
    // The joint's own limit holds the progress, and crouchSmoothVelocity carries the speed of the
    // change from step to step; resetting it midway would make the movement jerk. Infinity means
    // no cap on that speed.
    l.max = engine::mathf::smoothDamp(l.max, crouchLowLimit, crouchSmoothVelocity, crouchSmoothDuration,
                                      std::numeric_limits<float>::infinity(), dt);
    sliderJoint->setLimits(l);
  }
  currentCrouchDuration += dt;
  // The end of the crouch wins over losing the ground, and walking is considered only when neither
  // applies.
  if (currentCrouchDuration >= crouchDuration)
    physicsEntity_Humanoid->fire(TransitionEvent::Done);
  else if (physicsEntity_Humanoid->airborne())
    physicsEntity_Humanoid->fire(TransitionEvent::BecameAirborne);
  else if (physicsEntity_Humanoid->moving())
    claimWalker();
}

void Capsule::updateFalling() {
  updateExpandMotor();
  if (physicsEntity_Humanoid->grounded()) {
    physicsEntity_Humanoid->fire(TransitionEvent::Landed);
    // Written once the Landed change has run, so its listeners still read the earlier end time.
    // Landing at time 10 with a duration of 0.5 locks until 10.5.
    landingLockEndTime = Stepper::time() + landingLockDuration;
  } else if (_bottomRigidbody->velocity().magnitude() <= fallingStumbleSpeedThreshold &&
             physicsEntity_Humanoid->airborneDuration() >= fallingStumbleDurationThreshold) {
    // A body stuck in the air counts as fallen.
    physicsEntity_Humanoid->fire(TransitionEvent::Stumbled);
  }
}

void Capsule::setTeleporting(bool value) {
  if (_teleporting == value) return;
  _teleporting = value;
  if (!_topRigidbody || !_bottomRigidbody) return;
  // Stilled before simulation is switched off, so that the bodies do not resume their old speed
  // when it is switched on again.
  if (value) resetCapsule();
  _topRigidbody->setSimulated(!value);
  _bottomRigidbody->setSimulated(!value);
}

void Capsule::onStateChanged(HumanoidState fromState, HumanoidState toState) {
  (void)fromState;
  // Changes before the simulation starts, such as a starting state, leave the activity flags
  // alone.
  if (!Stepper::simulationStarted()) return;
  const Intent i = toState.intent();
  // Each setter is told whether its intent is the new one, so a single pass ends the old activity
  // and begins the new. Setters whose value stays the same return at once.
  setJumping(i == Intent::Jumping);
  setCrouching(i == Intent::Crouching);
  setTeleporting(i == Intent::Teleporting);
  setClimbing(i == Intent::Climbing);
  setMeleeing(i == Intent::MeleeAttacking);
}

// Anything but Left, a missing humanoid included, counts as right.
float Capsule::lookSign() const {
  return physicsEntity_Humanoid && physicsEntity_Humanoid->lookDirection() == Directions::Direction::Left ? -1.0f : 1.0f;
}

void Capsule::setClimbing(bool value) {
  if (_climbing == value) return;
  _climbing = value;
  // Cleared at both ends of a climb. At the end this restores collisions with the gap collider if
  // the actual climb had begun.
  setBeganActualClimb(false);
  currentClimbDuration = 0.0f;
}

void Capsule::setBeganActualClimb(bool value) {
  if (_beganActualClimb == value) return;
  _beganActualClimb = value;
  // Taken only when the climb begins and kept afterwards, so the pair whose collisions were
  // switched off is the same one that is switched on again, even if the gap agent has found
  // another gap meanwhile.
  if (value && gapAgent) _climbCollider = gapAgent->GapCollider;
  if (!_climbCollider || !_bottomCapsuleCollider || !_topCircleCollider) return;
  engine::PhysicsWorld2D* world = _climbCollider->world();
  if (!world) return;
  world->ignoreCollision(*_climbCollider, *_bottomCapsuleCollider, value);
  world->ignoreCollision(*_climbCollider, *_topCircleCollider, value);
}

namespace {
// The collider's own object pose (world <-> local).
engine::Vec2 toLocal(const engine::Collider2D& c, engine::Vec2 p) {
  const engine::Vec3 local = c.transform().inverseTransformPoint({p.x, p.y, 0.0f});
  return {local.x, local.y};
}
engine::Vec2 toWorld(const engine::Collider2D& c, engine::Vec2 p) {
  const engine::Vec3 world = c.transform().transformPoint({p.x, p.y, 0.0f});
  return {world.x, world.y};
}
}  // namespace

// Runs in two phases: a wait up to preClimbDuration with the motor alone, then pushes towards the
// climb point until climbDuration. With 0.2 and 1.0, the first step past 0.2 fixes the point and
// pushes, and the first step past 1.0 fires Done. Both times count from the start of the climb.
void Capsule::updateClimb() {
  updateExpandMotor();
  const float t = currentClimbDuration + Stepper::deltaTime();
  currentClimbDuration = t;
  if (!_beganActualClimb) {
    if (t > preClimbDuration) {
      setBeganActualClimb(true);
      const float half = width() / 2.0f;
      // Without a gap agent the body's own height stands in, which leaves a target a little above
      // where it is.
      const float gapMinimum = gapAgent ? gapAgent->GapMinimum : _bottomRigidbody->position().y;
      // Half a width ahead and half a width plus 0.05 above the gap's lower edge, so the bottom
      // body clears it. Facing right at x 2 with half a width of 0.25 and an edge at 1, the point
      // is (2.25, 1.3).
      const engine::Vec2 climbPoint{_bottomRigidbody->position().x + half * lookSign(), gapMinimum + 0.05f + half};
      // Stored relative to the collider so that the point follows it if it moves or turns during
      // the climb.
      localClimbPoint = _climbCollider ? toLocal(*_climbCollider, climbPoint) : climbPoint;
      applyClimbForces();
    } else if (t > climbDuration) {
      physicsEntity_Humanoid->fire(TransitionEvent::Done);
    }
    return;
  }
  if (t < climbDuration) applyClimbForces();
  if (t > climbDuration) physicsEntity_Humanoid->fire(TransitionEvent::Done);
}

void Capsule::applyClimbForces() {
  const engine::Vec2 p = _climbCollider ? toWorld(*_climbCollider, localClimbPoint) : localClimbPoint;
  // A spring on height alone: with stiffness 100, a target at 1.3 and the body at 0.8 it pushes up
  // with 50, and above the target it pulls down.
  engine::Vec2 f{0.0f, climbSpringStiffness * (p.y - _bottomRigidbody->position().y)};
  // The forward push waits for a fraction of the climb, so the body rises before it moves over the
  // edge: a delay of 0.5 in a climb of 1.0 starts it after 0.5. The first test guards the
  // division.
  if (climbDuration > 0.0f && currentClimbDuration / climbDuration > climbHorizontalForceDelay)
    f = f + Directions::Morn_DirectionExtensions::getDirectionVector(physicsEntity_Humanoid->lookDirection()) *
                climbHorizontalForce;
  // The same force goes to the climbed object with its sign turned, at the climb point, but only
  // when that object is dynamic and can react.
  _bottomRigidbody->addForce(f);
  if (_climbCollider)
    if (engine::RigidBody2D* body = _climbCollider->attachedRigidbody())
      if (body->bodyType() == engine::RigidbodyType2D::Dynamic) body->addForceAtPosition({-f.x, -f.y}, p);
}

void Capsule::setMeleeing(bool value) {
  if (_meleeing == value) return;
  _meleeing = value;
  MeleeAgent* agent = physicsEntity_Humanoid ? physicsEntity_Humanoid->meleeAgent.get() : nullptr;
  if (!agent) return;
  if (value) {
    // Both values live on the agent and outlast an attack, so each new strike has to reset them or
    // it would count as already landed.
    agent->HasAppliedDamage = false;
    agent->CurrentDuration = 0.0f;
    meleeTarget_ = agent->target();
    // Announces the attacker to the target's own agent; the branch for the end must take it back,
    // or the target would go on counting it.
    if (meleeTarget_ && meleeTarget_->meleeAgent) meleeTarget_->meleeAgent->addAttacker(physicsEntity_Humanoid.get());
  } else {
    // The target the strike began on, also when the agent's target was cleared meanwhile.
    PhysicsEntity_Humanoid* target = agent->target() ? agent->target() : meleeTarget_.get();
    if (target && target->meleeAgent) target->meleeAgent->removeAttacker(physicsEntity_Humanoid.get());
    meleeTarget_ = nullptr;
    // Called last, after the agent's target has been read for removing the attacker.
    agent->endAttack();
  }
}

void Capsule::updateMeleeAttack() {
  MeleeAgent* agent = physicsEntity_Humanoid->meleeAgent.get();
  // Checked in every step, so the strike breaks off when the target is lost, inactive or
  // teleporting. The return matters because fire has already run the state change, and with it
  // possibly setMeleeing(false).
  if (!agent || !agent->target() || !agent->target()->canBeAttacked()) {
    physicsEntity_Humanoid->fire(TransitionEvent::Done);
    return;
  }
  agent->CurrentDuration += Stepper::deltaTime();
  // The blow lands in the first step that reaches the set time, and the flag keeps later steps of
  // the same attack from repeating it.
  if (!agent->HasAppliedDamage && agent->CurrentDuration >= agent->durationUntilDamage) {
    engine::Collider2D* targetCollider = agent->TargetCollider.get();
    const engine::Vec2 head = _topRigidbody ? _topRigidbody->position() : _bottomRigidbody->position();
    // Measured again from where the head and target are now; without a collider the point the
    // agent noted earlier has to do.
    const engine::Vec2 c = targetCollider ? Explosives::colliderClosestPoint(*targetCollider, head) : agent->ClosestPoint;
    const float reach = agent->lookahead + width() / 2.0f;
    const engine::Vec2 d = c - head;
    // A target that has stepped back escapes the blow. With a lookahead of 0.5 and half a width of
    // 0.25 the reach is 0.75, so a distance of 0.7 is hit and 0.8 ends the attack without damage.
    if (d.magnitude() > reach) {
      physicsEntity_Humanoid->fire(TransitionEvent::Done);
      return;
    }
    if (targetCollider)
      if (ADamageZone* zone = targetCollider->sceneObject().getComponentInParent<ADamageZone>(true)) {
        // The impulse carries the direction from head to target, while the damage that follows is
        // given a zero vector in that place.
        zone->applyImpulse({agent->ClosestPoint, d.normalized(), 2.0f, ADamageZone::Origin::Manually,
                            ADamageZone::Type::Direct, nullptr});
        zone->applyDamage({agent->ClosestPoint, {0.0f, 0.0f}, static_cast<float>(agent->damage),
                           ADamageZone::Origin::Manually, ADamageZone::Type::Direct});
      }
    // Set even when no damage zone was found, so the blow is spent and the noise is spawned once.
    agent->HasAppliedDamage = true;
    if (meleeNoisePrefab) {
      Vt::GameSDK::ConsistentPhysics::InstantiateSettings settings;
      settings.localPosition = engine::Vec3{c.x, c.y, 0.0f};
      settings.activation = Vt::GameSDK::ConsistentPhysics::ActivationType::AlwaysActivate;
      Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::instantiateObject(*meleeNoisePrefab, "MeleeNoise",
                                                                                 settings);
    }
  }
  // The attack runs on after the blow until its full duration, and only then releases the state.
  if (agent->CurrentDuration >= agent->duration) physicsEntity_Humanoid->fire(TransitionEvent::Done);
}

}  // namespace Morn::Entities::Humanoid
