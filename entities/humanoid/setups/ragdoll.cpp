/*
 * Moves a falling humanoid from its capsule onto a chain of four jointed bodies, and back when it
 * stands up. State changes enter through onStateChanged, which sets the huddle mode and then
 * copies the pose one way or the other. Simulation steps enter through consistentUpdate, which
 * drives the joint motors by intent and fires transition events at the humanoid. Joint work relies
 * on lengths and limits that onCreate measures, so those must come from the untouched authored
 * pose. Hits and velocities handed in early wait as pending values for the next fall. Gibbed only
 * places an object at the ragdoll's pelvis.
 */
#include "entities/humanoid/setups/ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "entities/humanoid/body_parts/body_parts_mapping_ragdoll.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities::Humanoid {

namespace {
using Stepper = Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// A missing body counts as distance 0, so the expansion getters need no null check of their own.
float distance(const engine::RigidBody2D* a, const engine::RigidBody2D* b) {
  return a && b ? engine::distance(a->position(), b->position()) : 0.0f;
}
// Only height is compared, so this measures lengths for bodies stacked one above the other in the
// authored pose.
float verticalDistance(const engine::Transform& a, const engine::Transform& b) {
  return std::fabs(a.position().y - b.position().y);
}
}  // namespace

// ---- RigidbodiesAngle ----------------------------------------------------------------------

float RigidbodiesAngle::getAngle(const engine::RigidBody2D& rigidbody1, const engine::RigidBody2D& rigidbody2) {
  // fmod keeps the sign and leaves the difference between -360 and 360, so one correction by a
  // full turn is enough to get the shorter way round. Rotations 350 and 10 give -340, then 20;
  // swapped they give 340, then -20, and both return 20.
  float d = std::fmod(rigidbody2.rotation() - rigidbody1.rotation(), 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return std::fabs(d);
}

// An entry with a missing body fails the whole check. Since getAngle has no sign, a bend to either
// side matches: with angle 90 and threshold 25, 70 and 110 pass while 60 fails.
bool RigidbodiesAngle::hasAngles(const std::vector<RigidbodiesAngle>& angles, float threshold) {
  for (const RigidbodiesAngle& a : angles) {
    if (!a.rigidbody1 || !a.rigidbody2) return false;
    if (std::fabs(getAngle(*a.rigidbody1, *a.rigidbody2) - a.angle) > threshold) return false;
  }
  return true;
}

// ---- Ragdoll -------------------------------------------------------------------------------

void Ragdoll::reflect(engine::TypeBuilder<Ragdoll>& t) {
  t.field("minimumRagdollDuration", &Ragdoll::minimumRagdollDuration);
  t.field("linearRestingSpeedThreshold", &Ragdoll::linearRestingSpeedThreshold);
  t.field("angularRestingSpeedThreshold", &Ragdoll::angularRestingSpeedThreshold);
  t.field("angleThreshold", &Ragdoll::angleThreshold);
  t.field("shrinkFactorThreshold", &Ragdoll::shrinkFactorThreshold);
  t.field("severedExpandForce", &Ragdoll::severedExpandForce);
  t.field("minimumHuddlingDuration", &Ragdoll::minimumHuddlingDuration);
  t.field("huddlingExpandForce", &Ragdoll::huddlingExpandForce);
  t.field("huddlingExpandSpeed", &Ragdoll::huddlingExpandSpeed);
  // From here on come values that change while simulating; a restored step needs them to carry on
  // with the same timers and pending hits.
  Vt::Snapshots::snapshotField(t, "currentRagdollDuration", &Ragdoll::currentRagdollDuration);
  Vt::Snapshots::snapshotField(t, "currentHuddlingDuration", &Ragdoll::currentHuddlingDuration);
  Vt::Snapshots::snapshotField(t, "pendingTopRigidbodyVelocity", &Ragdoll::pendingTopRigidbodyVelocity);
  Vt::Snapshots::snapshotField(t, "hasPendingTopRigidbodyVelocity", &Ragdoll::hasPendingTopRigidbodyVelocity);
  Vt::Snapshots::snapshotField(t, "hasPendingImpulse", &Ragdoll::hasPendingImpulse);
  Vt::Snapshots::snapshotField(t, "pendingImpulseStep", &Ragdoll::pendingImpulseStep);
  Vt::Snapshots::snapshotField(t, "pendingImpulse", &Ragdoll::pendingImpulse);
  Vt::Snapshots::snapshotField(t, "pendingImpulsePosition", &Ragdoll::pendingImpulsePosition);
  Vt::Snapshots::snapshotField(t, "pendingImpulseTopVelocity", &Ragdoll::pendingImpulseTopVelocity);
  Vt::Snapshots::snapshotField(t, "pendingImpulseBottomVelocity", &Ragdoll::pendingImpulseBottomVelocity);
  // The layer lives on the colliders' scene objects and the huddle flag has joint settings tied to
  // it, so both are restored through their setters and not as bare members.
  Vt::Snapshots::snapshotProperty(
      t, "CollisionLayer", [](Ragdoll& r) { return r.collisionLayer(); },
      [](Ragdoll& r, int v) { r.setCollisionLayer(v); });
  Vt::Snapshots::snapshotProperty(
      t, "Huddling", [](Ragdoll& r) { return r.huddling(); }, [](Ragdoll& r, bool v) { r.setHuddling(v); });
}

// Authored members are listed by hand, so a new one that is not added here falls back to its
// header default in the copy. Durations, pending values, measurements and the subscription flag
// are not listed and start at their defaults.
Ragdoll::Ragdoll(const Ragdoll& o)
    : APhysicsSetup(o),
      capsule(o.capsule),
      topExpandingCapsule(o.topExpandingCapsule),
      bottomExpandingCapsule(o.bottomExpandingCapsule),
      _topRigidbody(o._topRigidbody),
      _topPelvisRigidbody(o._topPelvisRigidbody),
      _bottomPelvisRigidbody(o._bottomPelvisRigidbody),
      _bottomRigidbody(o._bottomRigidbody),
      _topCapsuleCollider(o._topCapsuleCollider),
      _bottomCapsuleCollider(o._bottomCapsuleCollider),
      topSliderJoint(o.topSliderJoint),
      bottomSliderJoint(o.bottomSliderJoint),
      hingeJoint(o.hingeJoint),
      minimumRagdollDuration(o.minimumRagdollDuration),
      linearRestingSpeedThreshold(o.linearRestingSpeedThreshold),
      angularRestingSpeedThreshold(o.angularRestingSpeedThreshold),
      restingRigidbodies(o.restingRigidbodies),
      angles(o.angles),
      angleThreshold(o.angleThreshold),
      shrinkFactorThreshold(o.shrinkFactorThreshold),
      bottomPelvisInertia(o.bottomPelvisInertia),
      topPelvisInertia(o.topPelvisInertia),
      expandForceCurve(o.expandForceCurve),
      expandSpeedCurve(o.expandSpeedCurve),
      severedExpandForce(o.severedExpandForce),
      severedPhysicsMaterial(o.severedPhysicsMaterial),
      minimumHuddlingDuration(o.minimumHuddlingDuration),
      huddlingExpandForce(o.huddlingExpandForce),
      huddlingExpandSpeed(o.huddlingExpandSpeed) {}

// Must run before the joints are changed: updateHuddle later overwrites the slider limits and
// setJointDirection the hinge values, so the originals can't be read back from the joints. A
// missing joint or body leaves its measurement at 0.
void Ragdoll::onCreate() {
  APhysicsSetup::onCreate();
  ragdollBodyPartsMapping_ = sceneObject().getComponent<BodyPartsMapping_Ragdoll>();
  if (topSliderJoint) initialTopSliderJointLimit_ = topSliderJoint->limits().max;
  if (bottomSliderJoint) initialBottomSliderJointLimit_ = bottomSliderJoint->limits().max;
  if (_topRigidbody && _topPelvisRigidbody)
    initialDistanceBetweenTopAndTopPelvis_ = verticalDistance(_topRigidbody->transform(), _topPelvisRigidbody->transform());
  if (_bottomRigidbody && _bottomPelvisRigidbody)
    initialDistanceBetweenBottomAndBottomPelvis_ =
        verticalDistance(_bottomPelvisRigidbody->transform(), _bottomRigidbody->transform());
  if (_bottomPelvisRigidbody && physicsEntity_Humanoid)
    initialDistanceBetweenHumanoidAndBottomPelvis_ =
        verticalDistance(physicsEntity_Humanoid->transform(), _bottomPelvisRigidbody->transform());
  if (hingeJoint) {
    initialHingeJointMotorSpeed_ = hingeJoint->motor().motorSpeed;
    initialHingeJointLowerAngleLimit_ = hingeJoint->limits().min;
    initialHingeJointUpperAngleLimit_ = hingeJoint->limits().max;
  }
  // Taken from the bottom collider alone, though initialize puts it on both.
  if (_bottomCapsuleCollider) initialPhysicsMaterial_ = _bottomCapsuleCollider->sharedMaterial();
  if (_topPelvisRigidbody) _topPelvisRigidbody->setInertia(topPelvisInertia);
  if (_bottomPelvisRigidbody) _bottomPelvisRigidbody->setInertia(bottomPelvisInertia);
  if (_bottomCapsuleCollider) colliders_.push_back(_bottomCapsuleCollider.get());
  if (_topCapsuleCollider) colliders_.push_back(_topCapsuleCollider.get());
  measured_ = true;
}

engine::Vec2 Ragdoll::velocity() const { return _bottomRigidbody ? _bottomRigidbody->velocity() : engine::Vec2{}; }

// One velocity for all four bodies gives the joints no relative linear motion to work against.
// Spin is left as it was, which is why initialize clears it separately.
void Ragdoll::setVelocity(engine::Vec2 value) {
  for (engine::RigidBody2D* b : {_bottomRigidbody.get(), _topRigidbody.get(), _bottomPelvisRigidbody.get(),
                                 _topPelvisRigidbody.get()})
    if (b) b->setVelocity(value);
}

// Poses the ragdoll from a start configuration, with no capsule to copy from. All four bodies are
// required up front, because the code below uses them unchecked.
void Ragdoll::initialize(const PhysicsEntity_Humanoid_StartConfiguration& start) {
  if (!physicsEntity_Humanoid || !_topRigidbody || !_topPelvisRigidbody || !_bottomPelvisRigidbody || !_bottomRigidbody)
    return;
  const engine::Vec3 h = physicsEntity_Humanoid->transform().position();
  // Both pelvises sit on this one point, where the hinge joins them, at the height measured at
  // creation.
  const engine::Vec2 p{h.x, h.y + initialDistanceBetweenHumanoidAndBottomPelvis_};
  // Turns an offset counterclockwise, so each outer body lies along its own pelvis's axis at the
  // authored length. With a top rotation of 90 and a length of 0.5, the offset (0, 0.5) becomes
  // (-0.5, 0).
  auto rotated = [](engine::Vec2 v, float deg) {
    const float a = deg * 3.14159265f / 180.0f;
    return engine::Vec2{v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
  };
  _topPelvisRigidbody->setPosition(p);
  _bottomPelvisRigidbody->setPosition(p);
  _bottomRigidbody->setPosition(p + rotated({0.0f, -initialDistanceBetweenBottomAndBottomPelvis_}, start.bottomPelvisRotation()));
  _topRigidbody->setPosition(p + rotated({0.0f, initialDistanceBetweenTopAndTopPelvis_}, start.topPelvisRotation()));
  _topRigidbody->setRotation(start.topPelvisRotation());
  _topPelvisRigidbody->setRotation(start.topPelvisRotation());
  _bottomPelvisRigidbody->setRotation(start.bottomPelvisRotation());
  _bottomRigidbody->setRotation(start.bottomPelvisRotation());
  setVelocity(start.velocity());
  for (engine::RigidBody2D* b : {_bottomRigidbody.get(), _topRigidbody.get(), _bottomPelvisRigidbody.get(),
                                 _topPelvisRigidbody.get()})
    b->setAngularVelocity(0.0f);
  setJointDirection(start.flipped() ? Directions::Direction::Left : Directions::Direction::Right);
  // This also takes back the severed material if it was still on the colliders.
  setPhysicsMaterial(initialPhysicsMaterial_.get());
}

void Ragdoll::resetRagdoll() {
  currentHuddlingDuration = 0.0f;
  currentRagdollDuration = 0.0f;
}

float Ragdoll::topCapsuleHeight() const { return topExpandingCapsule ? topExpandingCapsule->currentMaxExpansion() : 0.0f; }

float Ragdoll::bottomCapsuleHeight() const {
  return bottomExpandingCapsule ? bottomExpandingCapsule->currentMaxExpansion() : 0.0f;
}

void Ragdoll::onEnable() {
  APhysicsSetup::onEnable();
  resetRagdoll();
  // The flag keeps a single subscription however often enabling runs; a second one could handle
  // the same change twice.
  if (physicsEntity_Humanoid && !subscribed_) {
    physicsEntity_Humanoid->StateChanged.add(this, &Ragdoll::onStateChanged);
    subscribed_ = true;
  }
}

void Ragdoll::onDisable() {
  if (physicsEntity_Humanoid && subscribed_) physicsEntity_Humanoid->StateChanged.remove(this, &Ragdoll::onStateChanged);
  subscribed_ = false;
}

void Ragdoll::setPhysicsMaterial(engine::PhysicsMaterial2D* material) {
  for (engine::CapsuleCollider2D* c : {_topCapsuleCollider.get(), _bottomCapsuleCollider.get()})
    if (c) c->setSharedMaterial(material);
}

// Reads the top collider only; setCollisionLayer writes both, so with both present they agree
// after it has run.
int Ragdoll::collisionLayer() const { return _topCapsuleCollider ? _topCapsuleCollider->sceneObject().layer() : 0; }

void Ragdoll::setCollisionLayer(int layer) {
  for (engine::CapsuleCollider2D* c : {_topCapsuleCollider.get(), _bottomCapsuleCollider.get()})
    if (c) c->sceneObject().setLayer(layer);
}

void Ragdoll::setHuddling(bool value) {
  // onStateChanged calls this on each transition once the simulation has started. Without the
  // early return, a change between two huddling states would restart the duration and with it the
  // shrinking.
  if (_huddling == value) return;
  _huddling = value;
  if (value) {
    currentHuddlingDuration = 0.0f;
    if (hingeJoint) {
      hingeJoint->setUseMotor(false);
      hingeJoint->setUseMotor(true);
    }
    for (engine::SliderJoint2D* s : {topSliderJoint.get(), bottomSliderJoint.get()})
      if (s) PhysicsHelper::setSliderJointMotor(*s, huddlingExpandSpeed, huddlingExpandForce);
    return;
  }
  // Leaving the huddle gives the sliders back the upper limits that updateHuddle narrowed, so the
  // body can stretch again. The slider motors keep their huddle settings until updateExpandMotors
  // writes them.
  if (hingeJoint) hingeJoint->setUseMotor(false);
  if (bottomSliderJoint) bottomSliderJoint->setLimits({bottomSliderJoint->limits().min, initialBottomSliderJointLimit_});
  if (topSliderJoint) topSliderJoint->setLimits({topSliderJoint->limits().min, initialTopSliderJointLimit_});
}

// Only one pelvis is counted, since both meet at the hinge and a second would pull the mean
// towards it. Bottom (0, 0), top (2, 0) and pelvis (1, 1.5) give (1, 0.5). A missing body gives
// (0, 0).
engine::Vec2 Ragdoll::triangleCenter() const {
  if (!_bottomRigidbody || !_topRigidbody || !_bottomPelvisRigidbody) return {};
  return (_bottomRigidbody->position() + _topRigidbody->position() + _bottomPelvisRigidbody->position()) * (1.0f / 3.0f);
}

void Ragdoll::setJointDirection(Directions::Direction direction) {
  if (!hingeJoint) return;
  // Works from the authored values on each call, so turning the same way twice doesn't flip the
  // hinge back. Any direction but Right is treated as left: limits of -10 and 120 become 10 and
  // -120, stored as -120 to 10.
  const float s = direction == Directions::Direction::Right ? 1.0f : -1.0f;
  // Read first and written back last, so mirroring leaves the motor switch unchanged. fallOver
  // relies on this, as the motor may just have been switched on for a huddle.
  const bool motorEnabled = hingeJoint->useMotor();
  engine::JointMotor2D m = hingeJoint->motor();
  m.motorSpeed = s * initialHingeJointMotorSpeed_;
  hingeJoint->setMotor(m);
  // Mirrored limits swap ends: the physics engine needs the lower one first.
  const float a = s * initialHingeJointLowerAngleLimit_, b = s * initialHingeJointUpperAngleLimit_;
  hingeJoint->setLimits({std::min(a, b), std::max(a, b)});
  hingeJoint->setUseMotor(motorEnabled);
}

// Works with the highest value in the list, so one fast body is enough to deny rest. Null entries
// are skipped, and an empty list counts as resting while the thresholds are 0 or more.
bool Ragdoll::isResting() const {
  float speed = 0.0f, angular = 0.0f;
  for (const auto& b : restingRigidbodies) {
    if (!b) continue;
    const engine::Vec2 v = b->velocity();
    speed = std::max(speed, std::sqrt(v.x * v.x + v.y * v.y));
    // Signed on purpose: clockwise spinning never counts against rest.
    angular = std::max(angular, b->angularVelocity());
  }
  return speed <= linearRestingSpeedThreshold && angular <= angularRestingSpeedThreshold;
}

// The share of the authored length that the top half has now. With a measured length of 0.5 and
// bodies 0.2 apart it is 0.4; beyond 0.5 it stays at 1. A length of 0 gives 1, which avoids the
// division.
float Ragdoll::getTopExpansion() const {
  return initialDistanceBetweenTopAndTopPelvis_ > 0.0f
             ? clamp01(distance(_topRigidbody.get(), _topPelvisRigidbody.get()) / initialDistanceBetweenTopAndTopPelvis_)
             : 1.0f;
}

float Ragdoll::getBottomExpansion() const {
  return initialDistanceBetweenBottomAndBottomPelvis_ > 0.0f
             ? clamp01(distance(_bottomRigidbody.get(), _bottomPelvisRigidbody.get()) /
                       initialDistanceBetweenBottomAndBottomPelvis_)
             : 1.0f;
}

// The speed comes from the curve at each half's own expansion; fixedForce only decides where the
// force comes from. With it off, `force` is ignored, which is why updateIdle can pass 0.
void Ragdoll::updateExpandMotors(float force, bool fixedForce) {
  if (topSliderJoint) {
    const float e = getTopExpansion();
    PhysicsHelper::setSliderJointMotor(*topSliderJoint, expandSpeedCurve.evaluate(e),
                                       fixedForce ? force : expandForceCurve.evaluate(e));
  }
  if (bottomSliderJoint) {
    const float e = getBottomExpansion();
    PhysicsHelper::setSliderJointMotor(*bottomSliderJoint, expandSpeedCurve.evaluate(e),
                                       fixedForce ? force : expandForceCurve.evaluate(e));
  }
}

// Only the latest call counts, as it overwrites the earlier values and their step. In fallOver the
// two velocities stand in for the capsule's own, and the impulse then goes to a pelvis body.
void Ragdoll::setPendingImpulse(engine::Vec2 impulse, engine::Vec2 position, engine::Vec2 topVelocity,
                                engine::Vec2 bottomVelocity) {
  hasPendingImpulse = true;
  pendingImpulseStep = Stepper::step();
  pendingImpulse = impulse;
  pendingImpulsePosition = position;
  pendingImpulseTopVelocity = topVelocity;
  pendingImpulseBottomVelocity = bottomVelocity;
}

// Unlike the impulse this carries no step, so it waits until a fallOver that finds its bodies uses
// it up.
void Ragdoll::setPendingTopRigidbodyVelocity(engine::Vec2 velocity) {
  pendingTopRigidbodyVelocity = velocity;
  hasPendingTopRigidbodyVelocity = true;
}

// An impulse recorded in step 10 is usable in steps 10 and 11 and stale from 12 on.
bool Ragdoll::pendingImpulseInWindow() const {
  const int32_t step = Stepper::step();
  return hasPendingImpulse && (step == pendingImpulseStep || step == pendingImpulseStep + 1);
}

void Ragdoll::consistentUpdate() {
  // This check also covers updateIdle and updateHuddle, which use the humanoid unchecked.
  if (!physicsEntity_Humanoid) return;
  switch (physicsEntity_Humanoid->humanoidState().intent()) {
    case Intent::HuddlingRagdoll:
      updateHuddle();
      return;
    case Intent::Ragdoll:
      updateIdle();
      return;
    case Intent::Severed:
      // A severed body gets the same force at any expansion, and no rest check follows that could
      // ask for standing up.
      updateExpandMotors(severedExpandForce, true);
      return;
    default:
      return;
  }
}

void Ragdoll::updateIdle() {
  updateExpandMotors(0.0f, false);
  // Time counts while the body still moves, so the minimum runs from the last reset and not from
  // coming to rest. It keeps a body that is slow in its first steps from reporting rest at once.
  currentRagdollDuration += Stepper::deltaTime();
  if (currentRagdollDuration >= minimumRagdollDuration && isResting() && !physicsEntity_Humanoid->airborne())
    physicsEntity_Humanoid->fire(TransitionEvent::RestingAndGrounded);
}

void Ragdoll::updateHuddle() {
  currentHuddlingDuration += Stepper::deltaTime();
  // Progress goes from 0 to 1 over the minimum duration; a duration of 0 or less counts as
  // finished and avoids the division.
  const float t = minimumHuddlingDuration > 0.0f ? clamp01(currentHuddlingDuration / minimumHuddlingDuration) : 1.0f;
  auto lerp = [](float a, float b, float f) { return a + (b - a) * f; };
  // The upper limit shrinks from the authored one to shrinkFactorThreshold, which is used directly
  // as a length. From 1.5 to 0.5, halfway gives 0.5 + (1.5 - 0.5) * 0.5 = 1.0. Starting from the
  // authored limit in each step keeps the shrinking from compounding.
  if (topSliderJoint)
    topSliderJoint->setLimits({topSliderJoint->limits().min, lerp(shrinkFactorThreshold, initialTopSliderJointLimit_, 1.0f - t)});
  if (bottomSliderJoint)
    bottomSliderJoint->setLimits(
        {bottomSliderJoint->limits().min, lerp(shrinkFactorThreshold, initialBottomSliderJointLimit_, 1.0f - t)});
  // Checked before the shape, so a body that is airborne in the step it reaches the shape reports
  // only that it is airborne.
  if (physicsEntity_Humanoid->airborne()) {
    physicsEntity_Humanoid->fire(TransitionEvent::BecameAirborne);
    return;
  }
  if (t >= 1.0f && RigidbodiesAngle::hasAngles(angles, angleThreshold))
    physicsEntity_Humanoid->fire(TransitionEvent::TriangleShapeReached);
}

// Lays the ragdoll over the capsule: outer bodies on the capsule's two bodies, both pelvises
// midway. The pose is set before the sliders are attached again, and the impulse comes last.
void Ragdoll::fallOver() {
  Capsule* c = capsule.get();
  if (!c || !c->topRigidbody() || !c->bottomRigidbody() || !_topRigidbody || !_topPelvisRigidbody ||
      !_bottomPelvisRigidbody || !_bottomRigidbody) {
    // The hit is dropped too, so it can't act on a later fall.
    hasPendingImpulse = false;
    return;
  }
  const engine::Vec2 T = c->topRigidbody()->position(), B = c->bottomRigidbody()->position();
  const engine::Vec2 M = (T + B) * 0.5f;
  engine::Vec2 vT = c->topRigidbody()->velocity(), vB = c->bottomRigidbody()->velocity();
  // Velocity sources rise in priority: the capsule's own, the pending top velocity, then the pair
  // from a fresh impulse. The pending top velocity is used up even when the impulse overrides it.
  if (hasPendingTopRigidbodyVelocity) {
    vT = pendingTopRigidbodyVelocity;
    hasPendingTopRigidbodyVelocity = false;
  }
  const bool impulseNow = pendingImpulseInWindow();
  if (impulseNow) {
    vT = pendingImpulseTopVelocity;
    vB = pendingImpulseBottomVelocity;
  }
  // The middle of a rigid rod moves at the mean of its ends, so the pelvises carry on the
  // capsule's motion. Ends at (4, 0) and (0, 0) give (2, 0).
  const engine::Vec2 vM = (vT + vB) * 0.5f;
  setJointDirection(physicsEntity_Humanoid->lookDirection());
  _topRigidbody->setPosition(T);
  _topPelvisRigidbody->setPosition(M);
  _bottomPelvisRigidbody->setPosition(M);
  _bottomRigidbody->setPosition(B);
  for (engine::RigidBody2D* b : {_topRigidbody.get(), _topPelvisRigidbody.get(), _bottomPelvisRigidbody.get(),
                                 _bottomRigidbody.get()}) {
    // Equal rotations unbend the hinge, whatever shape the ragdoll was last left in.
    b->setRotation(0.0f);
    b->setAngularVelocity(0.0f);
  }
  _topRigidbody->setVelocity(vT);
  _topPelvisRigidbody->setVelocity(vM);
  _bottomPelvisRigidbody->setVelocity(vM);
  _bottomRigidbody->setVelocity(vB);
  // The joints take the new pose as their reference.
  if (topSliderJoint) {
    topSliderJoint->setConnectedBody(nullptr);
    topSliderJoint->setConnectedBody(_topPelvisRigidbody.get());
  }
  if (bottomSliderJoint) {
    bottomSliderJoint->setConnectedBody(nullptr);
    bottomSliderJoint->setConnectedBody(_bottomPelvisRigidbody.get());
  }
  if (impulseNow) {
    // The pelvis of the half the hit's height belongs to, on the pose just taken; without a
    // mapping, the pelvis nearer to the hit.
    engine::RigidBody2D* target =
        ragdollBodyPartsMapping_ ? ragdollBodyPartsMapping_->getMappedRigidbody(pendingImpulsePosition) : nullptr;
    if (!target)
      target = engine::distance(pendingImpulsePosition, _topPelvisRigidbody->position()) <
                       engine::distance(pendingImpulsePosition, _bottomPelvisRigidbody->position())
                   ? _topPelvisRigidbody.get()
                   : _bottomPelvisRigidbody.get();
    // Comes after the velocity writes, which would otherwise overwrite the push.
    target->addForceAtPosition(pendingImpulse, pendingImpulsePosition, engine::ForceMode2D::Impulse);
  }
  hasPendingImpulse = false;
}

// Writes positions only; velocities and rotations of the capsule's bodies stay as they are.
void Ragdoll::standUp() {
  Capsule* c = capsule.get();
  if (!c || !c->topRigidbody() || !c->bottomRigidbody()) return;
  // The capsule stands up at the triangle centre, its head above its body as authored.
  const engine::Vec2 at = triangleCenter();
  c->bottomRigidbody()->setPosition(at);
  c->topRigidbody()->setPosition(at + engine::Vec2{0.0f, c->initialDistanceBetweenBottomAndTop()});
}

void Ragdoll::onStateChanged(HumanoidState fromState, HumanoidState toState) {
  // Changes before the simulation starts are ignored, so they don't move bodies that initialize
  // has placed.
  if (!Stepper::simulationStarted()) return;
  // Comes before fallOver, so a fall straight into a huddle already has its motors on and its
  // duration at 0.
  setHuddling(toState.intent() == Intent::HuddlingRagdoll);
  if (fromState.physicsSetup() == PhysicsSetup::Capsule && toState.physicsSetup() == PhysicsSetup::Ragdoll) fallOver();
  if (fromState.physicsSetup() == PhysicsSetup::Ragdoll && toState.physicsSetup() == PhysicsSetup::Capsule) standUp();
  // Acts on entry only, and after fallOver, so a standing humanoid that is severed into the
  // ragdoll setup takes its pose first and then the severed material and layer.
  if (toState.intent() == Intent::Severed && fromState.intent() != Intent::Severed) {
    setPhysicsMaterial(severedPhysicsMaterial.get());
    if (physicsEntity_Humanoid && physicsEntity_Humanoid->reduceCollisionIfSevered) {
      const int layer = engine::Layers::nameToLayer(physicsEntity_Humanoid->reducedCollisionLayer);
      if (layer >= 0) setCollisionLayer(layer);
    }
  }
}

// ---- Gibbed --------------------------------------------------------------------------------

void Gibbed::reflect(engine::TypeBuilder<Gibbed>&) {}

// Reads the pelvis position once, so later ragdoll motion doesn't carry over until the next call.
// Without a ragdoll or pelvis the object stays where it is.
void Gibbed::place() {
  Ragdoll* r = ragdoll.get();
  if (!r || !r->bottomPelvisRigidbody()) return;
  engine::Transform* t = follower ? follower.get() : &transform();
  const engine::Vec2 p = r->bottomPelvisRigidbody()->position();
  t->setPosition({p.x, p.y, 0.0f});
}

void Gibbed::onEnable() {
  APhysicsSetup::onEnable();
  if (physicsEntity_Humanoid && !subscribed_) {
    physicsEntity_Humanoid->StateChanged.add(this, &Gibbed::onStateChanged);
    subscribed_ = true;
  }
}

// While disabled, a change to the gibbed setup places nothing; clearing the flag lets the next
// enabling subscribe again.
void Gibbed::onDisable() {
  if (physicsEntity_Humanoid && subscribed_) physicsEntity_Humanoid->StateChanged.remove(this, &Gibbed::onStateChanged);
  subscribed_ = false;
}

void Gibbed::onStateChanged(HumanoidState fromState, HumanoidState toState) {
  // The gibbed objects become current here: they are placed each time that happens.
  if (toState.physicsSetup() == PhysicsSetup::Gibbed && fromState.physicsSetup() != PhysicsSetup::Gibbed) place();
}

}  // namespace Morn::Entities::Humanoid
