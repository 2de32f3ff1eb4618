/*
 * Joint components that each own at most one Box2D joint. Enabling one registers it with its
 * scene's physics world, and sync then builds the Box2D joint through the subclass's create once
 * both bodies exist in that world. Settings that Box2D can change on a live joint are pushed to it
 * at once, while the others mark the joint for a rebuild at the next sync. Public angles are in
 * degrees and Box2D's are in radians, so values are converted on the way in and out.
 */
#include "engine/physics2d/joint_2d.h"

#include <box2d/box2d.h>

#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
// Upper length for a spring, large enough not to act as a stop.
constexpr float kHugeLength = 100000.0f;
}  // namespace

// Only settings are copied. The Box2D joint belongs to the original, so the copy has to get its
// own through sync; sharing the pointer would let both destroy it.
Joint2D::Joint2D(const Joint2D& o)
    : Behaviour(o),
      connectedBody_(o.connectedBody_),
      enableCollision_(o.enableCollision_),
      breakForce_(o.breakForce_),
      breakTorque_(o.breakTorque_) {}

Joint2D::~Joint2D() {
  if (world_) world_->removeJoint(*this);
}

void Joint2D::reflect(TypeBuilder<Joint2D>& t) {
  t.property("enableCollision", &Joint2D::enableCollision, &Joint2D::setEnableCollision);
  t.property("breakForce", &Joint2D::breakForce, &Joint2D::setBreakForce);
  t.property("breakTorque", &Joint2D::breakTorque, &Joint2D::setBreakTorque);
  t.property("connectedBody", &Joint2D::connectedBody, &Joint2D::setConnectedBody);
}

void Joint2D::onEnable() { PhysicsWorld2D::of(sceneObject()).addJoint(*this); }
void Joint2D::onDisable() {
  if (world_) world_->removeJoint(*this);
}

void Joint2D::setConnectedBody(RigidBody2D* body) {
  connectedBody_ = body;
  markRecreate();
}
void Joint2D::setEnableCollision(bool e) {
  // An unchanged value must not cost a rebuild, which drops the solver's stored impulses and takes
  // the reference pose anew.
  if (enableCollision_ == e) return;
  enableCollision_ = e;
  markRecreate();
}
Vec2 Joint2D::reactionForce() const {
  if (!joint_ || !world_) return {};
  // Box2D keeps the impulse of the last step and multiplies it by the inverse step time: an
  // impulse of 0.2 at 50 steps a second reads as a force of 10.
  b2Vec2 f = joint_->GetReactionForce(world_->lastInvDt());
  return {f.x, f.y};
}
float Joint2D::reactionTorque() const {
  return joint_ && world_ ? joint_->GetReactionTorque(world_->lastInvDt()) : 0.0f;
}
RigidBody2D* Joint2D::attachedRigidbody() const { return getComponent<RigidBody2D>(); }

// Box2D asserts lower <= upper, so callers pass their limits through here first. They pass local
// copies, so the stored limits keep the order the user gave: 30 and -10 act as -10 to 30 but still
// read back as 30 and -10. The warning comes once per joint.
void Joint2D::orderedLimits(float& lower, float& upper) {
  if (lower <= upper) return;
  if (!warnedLimits_) {
    warnedLimits_ = true;
    Log::warning("Joint2D: lower limit above upper limit; the two are swapped.", this);
  }
  std::swap(lower, upper);
}

void Joint2D::destroyJoint() {
  if (joint_ && world_) world_->b2().DestroyJoint(joint_);
  joint_ = nullptr;
}

// Cheap when nothing changed: a live joint without a pending rebuild returns at once. Without a
// joint the bodies are looked up again on each call, so a joint whose body appears late is made
// then.
void Joint2D::sync(PhysicsWorld2D& world) {
  world_ = &world;
  if (joint_ && !recreate_) return;
  RigidBody2D* own = attachedRigidbody();
  // Box2D cannot join bodies of different worlds, so a body in another world counts as missing.
  b2Body* a = own && own->world() == &world ? own->b2body() : nullptr;
  b2Body* b = world.groundBody();
  // With no connected body set, the joint holds to the world's ground body. A connected body that
  // is set but unavailable gives null instead, so the joint waits rather than being pinned to the
  // ground.
  if (connectedBody_.isSet()) {
    RigidBody2D* cb = connectedBody_.get();
    b = cb && cb->world() == &world ? cb->b2body() : nullptr;
  }
  // Box2D also refuses a joint from a body to itself. recreate_ is left alone here; the null
  // joint_ is enough to make the next sync try again.
  if (!a || !b || a == b) {
    destroyJoint();
    return;
  }
  destroyJoint();
  recreate_ = false;
  joint_ = create(world.b2(), a, b);
  // Leads from a Box2D joint back to its component.
  if (joint_) joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

// --- AnchoredJoint2D ---

void AnchoredJoint2D::reflect(TypeBuilder<AnchoredJoint2D>& t) {
  t.property("anchor", &AnchoredJoint2D::anchor, &AnchoredJoint2D::setAnchor);
  t.property("autoConfigureConnectedAnchor", &AnchoredJoint2D::autoConfigureConnectedAnchor,
             &AnchoredJoint2D::setAutoConfigureConnectedAnchor);
  t.property("connectedAnchor", &AnchoredJoint2D::connectedAnchor, &AnchoredJoint2D::setConnectedAnchor);
}
// Anchors are read only in create, so changing one on a live joint needs a rebuild.
void AnchoredJoint2D::setAnchor(Vec2 a) {
  anchor_ = a;
  markRecreate();
}
void AnchoredJoint2D::setConnectedAnchor(Vec2 a) {
  connectedAnchor_ = a;
  markRecreate();
}
void AnchoredJoint2D::setAutoConfigureConnectedAnchor(bool b) {
  autoConnectedAnchor_ = b;
  markRecreate();
}
// Gives both anchors as world points; each create turns them back into body space as its joint
// definition needs. anchor_ is local to the own body and connectedAnchor_ to the other one, with
// rotation and position applied but no object scale.
void AnchoredJoint2D::anchors(b2Body* own, b2Body* other, float& ax, float& ay, float& bx, float& by) {
  b2Vec2 wa = own->GetWorldPoint(b2Vec2(anchor_.x, anchor_.y));
  // Automatic mode makes both anchors meet at the present pose and overwrites the stored value.
  // With the own body at (2, 0), anchor (0, 1) and the other body at (5, 0), both unrotated, the
  // world point is (2, 1) and the connected anchor becomes (-3, 1).
  if (autoConnectedAnchor_) {
    b2Vec2 local = other->GetLocalPoint(wa);
    connectedAnchor_ = {local.x, local.y};
  }
  b2Vec2 wb = other->GetWorldPoint(b2Vec2(connectedAnchor_.x, connectedAnchor_.y));
  ax = wa.x;
  ay = wa.y;
  bx = wb.x;
  by = wb.y;
}

// --- HingeJoint2D ---

void HingeJoint2D::reflect(TypeBuilder<HingeJoint2D>& t) {
  t.property("useMotor", &HingeJoint2D::useMotor, &HingeJoint2D::setUseMotor);
  t.property("motor", &HingeJoint2D::motor, &HingeJoint2D::setMotor);
  t.property("useLimits", &HingeJoint2D::useLimits, &HingeJoint2D::setUseLimits);
  t.property("limits", &HingeJoint2D::limits, &HingeJoint2D::setLimits);
}
// Motor and limit changes go to the live joint instead of a rebuild, which would make the current
// pose the new zero angle.
void HingeJoint2D::setUseMotor(bool b) {
  useMotor_ = b;
  applyLive();
}
void HingeJoint2D::setMotor(JointMotor2D m) {
  motor_ = m;
  applyLive();
}
void HingeJoint2D::setUseLimits(bool b) {
  useLimits_ = b;
  applyLive();
}
void HingeJoint2D::setLimits(JointAngleLimits2D l) {
  limits_ = l;
  applyLive();
}
void HingeJoint2D::applyLive() {
  auto* j = static_cast<b2RevoluteJoint*>(b2joint());
  // Without a joint the values are only stored; create reads them later.
  if (!j) return;
  j->EnableMotor(useMotor_);
  j->SetMotorSpeed(motor_.motorSpeed * kDegToRad);
  j->SetMaxMotorTorque(motor_.maxMotorTorque);
  float lo = limits_.min * kDegToRad, hi = limits_.max * kDegToRad;
  orderedLimits(lo, hi);
  j->SetLimits(lo, hi);
  j->EnableLimit(useLimits_);
}
float HingeJoint2D::jointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(b2joint());
  return j ? j->GetJointAngle() * kRadToDeg : 0.0f;
}
float HingeJoint2D::jointSpeed() const {
  auto* j = static_cast<b2RevoluteJoint*>(b2joint());
  return j ? j->GetJointSpeed() * kRadToDeg : 0.0f;
}
b2Joint* HingeJoint2D::create(b2World& world, b2Body* own, b2Body* other) {
  float ax, ay, bx, by;
  anchors(own, other, ax, ay, bx, by);
  // The connected body is Box2D's A so that the joint angle is the own body's turn relative to it.
  b2RevoluteJointDef def;
  def.bodyA = other;
  def.bodyB = own;
  // The bodies swap roles here, so the connected anchor (bx, by) goes to A and the own anchor to
  // B.
  def.localAnchorA = other->GetLocalPoint(b2Vec2(bx, by));
  def.localAnchorB = own->GetLocalPoint(b2Vec2(ax, ay));
  // The pose at creation becomes angle zero, and the limits count from it. With own at 30 degrees
  // and other at 10, the reference is 20; once own has turned to 50, the joint angle is 50 - 10 -
  // 20 = 20.
  def.referenceAngle = own->GetAngle() - other->GetAngle();
  referenceAngle_ = def.referenceAngle * kRadToDeg;
  def.collideConnected = enableCollision();
  def.enableMotor = useMotor_;
  def.motorSpeed = motor_.motorSpeed * kDegToRad;
  def.maxMotorTorque = motor_.maxMotorTorque;
  def.enableLimit = useLimits_;
  float lo = limits_.min * kDegToRad, hi = limits_.max * kDegToRad;
  orderedLimits(lo, hi);
  def.lowerAngle = lo;
  def.upperAngle = hi;
  return world.CreateJoint(&def);
}

// --- SliderJoint2D ---

void SliderJoint2D::reflect(TypeBuilder<SliderJoint2D>& t) {
  t.property("autoConfigureAngle", &SliderJoint2D::autoConfigureAngle, &SliderJoint2D::setAutoConfigureAngle);
  t.property("angle", &SliderJoint2D::angle, &SliderJoint2D::setAngle);
  t.property("useMotor", &SliderJoint2D::useMotor, &SliderJoint2D::setUseMotor);
  t.property("motor", &SliderJoint2D::motor, &SliderJoint2D::setMotor);
  t.property("useLimits", &SliderJoint2D::useLimits, &SliderJoint2D::setUseLimits);
  t.property("limits", &SliderJoint2D::limits, &SliderJoint2D::setLimits);
}
// With autoAngle_ on, the next create replaces this value unless the bodies' positions coincide.
void SliderJoint2D::setAngle(float deg) {
  angle_ = deg;
  markRecreate();
}
void SliderJoint2D::setAutoConfigureAngle(bool b) {
  autoAngle_ = b;
  markRecreate();
}
void SliderJoint2D::setUseMotor(bool b) {
  useMotor_ = b;
  applyLive();
}
void SliderJoint2D::setMotor(JointMotor2D m) {
  motor_ = m;
  applyLive();
}
void SliderJoint2D::setUseLimits(bool b) {
  useLimits_ = b;
  applyLive();
}
void SliderJoint2D::setLimits(JointTranslationLimits2D l) {
  limits_ = l;
  applyLive();
}
void SliderJoint2D::applyLive() {
  auto* j = static_cast<b2PrismaticJoint*>(b2joint());
  if (!j) return;
  j->EnableMotor(useMotor_);
  // Slider motor speed is a length per second, so it is not converted from degrees, and
  // maxMotorTorque serves as the maximum force.
  j->SetMotorSpeed(motor_.motorSpeed);
  j->SetMaxMotorForce(motor_.maxMotorTorque);
  float lo = limits_.min, hi = limits_.max;
  orderedLimits(lo, hi);
  j->SetLimits(lo, hi);
  j->EnableLimit(useLimits_);
}
float SliderJoint2D::jointTranslation() const {
  auto* j = static_cast<b2PrismaticJoint*>(b2joint());
  return j ? j->GetJointTranslation() : 0.0f;
}
float SliderJoint2D::jointSpeed() const {
  auto* j = static_cast<b2PrismaticJoint*>(b2joint());
  return j ? j->GetJointSpeed() : 0.0f;
}
b2Joint* SliderJoint2D::create(b2World& world, b2Body* own, b2Body* other) {
  float ax, ay, bx, by;
  anchors(own, other, ax, ay, bx, by);
  if (autoAngle_) {
    // The slide line runs between the two bodies, in the own body's frame.
    b2Vec2 d = other->GetPosition() - own->GetPosition();
    // Coinciding positions give no direction, so the previous angle stays. With own at the origin
    // turned by 90 degrees and other at (0, 3), the line is at 90 degrees in the world and the
    // angle becomes 0.
    if (d.LengthSquared() > 1e-12f) angle_ = (std::atan2(d.y, d.x) - own->GetAngle()) * kRadToDeg;
  }
  b2PrismaticJointDef def;
  // Own is A because Box2D fixes the slide axis in A's frame: the axis turns with the own body,
  // and the translation is the connected body's movement along it.
  def.bodyA = own;
  def.bodyB = other;
  def.localAnchorA = own->GetLocalPoint(b2Vec2(ax, ay));
  def.localAnchorB = other->GetLocalPoint(b2Vec2(bx, by));
  def.localAxisA.Set(std::cos(angle_ * kDegToRad), std::sin(angle_ * kDegToRad));
  // A prismatic joint allows no relative turn, so this holds the angle between the bodies as it is
  // now.
  def.referenceAngle = other->GetAngle() - own->GetAngle();
  def.collideConnected = enableCollision();
  def.enableMotor = useMotor_;
  def.motorSpeed = motor_.motorSpeed;
  def.maxMotorForce = motor_.maxMotorTorque;
  def.enableLimit = useLimits_;
  float lo = limits_.min, hi = limits_.max;
  orderedLimits(lo, hi);
  def.lowerTranslation = lo;
  def.upperTranslation = hi;
  return world.CreateJoint(&def);
}

// --- SpringJoint2D ---

void SpringJoint2D::reflect(TypeBuilder<SpringJoint2D>& t) {
  t.property("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance, &SpringJoint2D::setAutoConfigureDistance);
  t.property("distance", &SpringJoint2D::distance, &SpringJoint2D::setDistance);
  t.property("frequency", &SpringJoint2D::frequency, &SpringJoint2D::setFrequency);
  t.property("dampingRatio", &SpringJoint2D::dampingRatio, &SpringJoint2D::setDampingRatio);
}
void SpringJoint2D::setDistance(float d) {
  distance_ = d;
  markRecreate();
}
void SpringJoint2D::setAutoConfigureDistance(bool b) {
  autoDistance_ = b;
  markRecreate();
}
// Stiffness and damping are worked out from frequency and the bodies' masses in create, hence the
// rebuild.
void SpringJoint2D::setFrequency(float f) {
  frequency_ = f;
  markRecreate();
}
void SpringJoint2D::setDampingRatio(float d) {
  dampingRatio_ = d;
  markRecreate();
}
b2Joint* SpringJoint2D::create(b2World& world, b2Body* own, b2Body* other) {
  float ax, ay, bx, by;
  anchors(own, other, ax, ay, bx, by);
  b2DistanceJointDef def;
  def.Initialize(own, other, b2Vec2(ax, ay), b2Vec2(bx, by));
  // The measured length is stored, so distance() reports what the joint uses.
  if (autoDistance_) distance_ = def.length;
  // A distance of zero or less is raised to Box2D's small length tolerance.
  def.length = std::max(distance_, b2_linearSlop);
  def.collideConnected = enableCollision();
  if (frequency_ > 0.0f) {
    // Turns frequency and damping ratio into stiffness and damping for the masses at hand. Two
    // bodies of mass 1 act as a mass of 0.5, so 1 Hz gives 0.5 * (2 * pi)^2, about 19.7.
    b2LinearStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, own, other);
    // Box2D runs the spring only while minLength is below maxLength; equal lengths would make it a
    // rigid rod.
    def.minLength = 0.0f;
    def.maxLength = kHugeLength;
  } else {
    def.stiffness = def.damping = 0.0f;
    // Without a frequency the joint is that rigid rod, at the rest length.
    def.minLength = def.maxLength = def.length;
  }
  return world.CreateJoint(&def);
}

// --- DistanceJoint2D ---

void DistanceJoint2D::reflect(TypeBuilder<DistanceJoint2D>& t) {
  t.property("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance,
             &DistanceJoint2D::setAutoConfigureDistance);
  t.property("distance", &DistanceJoint2D::distance, &DistanceJoint2D::setDistance);
  t.property("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly, &DistanceJoint2D::setMaxDistanceOnly);
}
void DistanceJoint2D::setDistance(float d) {
  distance_ = d;
  markRecreate();
}
void DistanceJoint2D::setAutoConfigureDistance(bool b) {
  autoDistance_ = b;
  markRecreate();
}
void DistanceJoint2D::setMaxDistanceOnly(bool b) {
  maxDistanceOnly_ = b;
  markRecreate();
}
b2Joint* DistanceJoint2D::create(b2World& world, b2Body* own, b2Body* other) {
  float ax, ay, bx, by;
  anchors(own, other, ax, ay, bx, by);
  b2DistanceJointDef def;
  def.Initialize(own, other, b2Vec2(ax, ay), b2Vec2(bx, by));
  if (autoDistance_) distance_ = def.length;
  def.length = std::max(distance_, b2_linearSlop);
  def.maxLength = def.length;
  // A zero minimum lets the bodies come closer freely, like a rope that can go slack; otherwise
  // equal limits hold the distance exactly.
  def.minLength = maxDistanceOnly_ ? 0.0f : def.length;
  def.stiffness = def.damping = 0.0f;
  def.collideConnected = enableCollision();
  return world.CreateJoint(&def);
}

// --- WheelJoint2D ---

void WheelJoint2D::reflect(TypeBuilder<WheelJoint2D>& t) {
  t.property("suspension", &WheelJoint2D::suspension, &WheelJoint2D::setSuspension);
  t.property("useMotor", &WheelJoint2D::useMotor, &WheelJoint2D::setUseMotor);
  t.property("motor", &WheelJoint2D::motor, &WheelJoint2D::setMotor);
}
void WheelJoint2D::setSuspension(JointSuspension2D s) {
  suspension_ = s;
  markRecreate();
}
void WheelJoint2D::setUseMotor(bool b) {
  useMotor_ = b;
  applyLive();
}
void WheelJoint2D::setMotor(JointMotor2D m) {
  motor_ = m;
  applyLive();
}
// Only the motor is updated live. The suspension's axis and stiffness are set in create, so
// setSuspension rebuilds.
void WheelJoint2D::applyLive() {
  auto* j = static_cast<b2WheelJoint*>(b2joint());
  if (!j) return;
  j->EnableMotor(useMotor_);
  j->SetMotorSpeed(motor_.motorSpeed * kDegToRad);
  j->SetMaxMotorTorque(motor_.maxMotorTorque);
}
float WheelJoint2D::jointSpeed() const {
  auto* j = static_cast<b2WheelJoint*>(b2joint());
  return j ? j->GetJointAngularSpeed() * kRadToDeg : 0.0f;
}
b2Joint* WheelJoint2D::create(b2World& world, b2Body* own, b2Body* other) {
  float ax, ay, bx, by;
  anchors(own, other, ax, ay, bx, by);
  b2WheelJointDef def;
  // Own is the chassis side, which carries the axis, and the connected body is the wheel: the
  // motor and jointSpeed concern its spin relative to own.
  def.bodyA = own;
  def.bodyB = other;
  def.localAnchorA = own->GetLocalPoint(b2Vec2(ax, ay));
  def.localAnchorB = other->GetLocalPoint(b2Vec2(bx, by));
  float a = suspension_.angle * kDegToRad;
  // The suspension angle is a world direction at creation, stored in the own body's frame and
  // turning with it from then on. At 90 degrees on a body tilted by 30, the local axis lies at 60.
  def.localAxisA = own->GetLocalVector(b2Vec2(std::cos(a), std::sin(a)));
  def.collideConnected = enableCollision();
  def.enableMotor = useMotor_;
  def.motorSpeed = motor_.motorSpeed * kDegToRad;
  def.maxMotorTorque = motor_.maxMotorTorque;
  // Otherwise stiffness and damping keep their zero defaults, and no spring force acts along the
  // axis.
  if (suspension_.frequency > 0.0f)
    b2LinearStiffness(def.stiffness, def.damping, suspension_.frequency, suspension_.dampingRatio, own, other);
  return world.CreateJoint(&def);
}

// --- FixedJoint2D ---

void FixedJoint2D::reflect(TypeBuilder<FixedJoint2D>& t) {
  t.property("frequency", &FixedJoint2D::frequency, &FixedJoint2D::setFrequency);
  t.property("dampingRatio", &FixedJoint2D::dampingRatio, &FixedJoint2D::setDampingRatio);
}
void FixedJoint2D::setFrequency(float f) {
  frequency_ = f;
  markRecreate();
}
void FixedJoint2D::setDampingRatio(float d) {
  dampingRatio_ = d;
  markRecreate();
}
b2Joint* FixedJoint2D::create(b2World& world, b2Body* own, b2Body* other) {
  float ax, ay, bx, by;
  anchors(own, other, ax, ay, bx, by);
  b2WeldJointDef def;
  def.bodyA = own;
  def.bodyB = other;
  def.localAnchorA = own->GetLocalPoint(b2Vec2(ax, ay));
  def.localAnchorB = other->GetLocalPoint(b2Vec2(bx, by));
  // Keeps the relative rotation the bodies have at creation, so a rebuild welds them in their
  // current pose.
  def.referenceAngle = other->GetAngle() - own->GetAngle();
  def.collideConnected = enableCollision();
  // For a weld, zero stiffness means rigid. A positive frequency softens only the rotation, using
  // the bodies' inertia; the anchors are still held together rigidly.
  if (frequency_ > 0.0f)
    b2AngularStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, own, other);
  return world.CreateJoint(&def);
}

}  // namespace engine
