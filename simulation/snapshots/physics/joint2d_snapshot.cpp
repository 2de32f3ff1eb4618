/*
 * Maps joint settings to marked properties over three levels: any joint, anchored joint, and hinge
 * or slider. At recording, each beforeSnapshot calls its base first and then narrows the joint
 * found there by a cast, so the levels share one joint. If a cast fails, just the properties of
 * that level and those below it throw. Motors and limits are converted between engine structs and
 * serializer structs on the way through.
 */
#include "simulation/snapshots/physics/joint2d_snapshot.h"

#include "engine/base/exceptions.h"
#include "engine/core/scene_object.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Vt::Snapshots {

namespace {
// Returns the error for the caller to throw. The text names the level that failed:
// noJoint("HingeJoint2DSnapshot") reads "HingeJoint2DSnapshot has no joint of its kind."
engine::NullReferenceError noJoint(const char* adapter) {
  return engine::NullReferenceError(std::string(adapter) + " has no joint of its kind.");
}
}  // namespace

void AJoint2DSnapshot::reflect(engine::TypeBuilder<AJoint2DSnapshot>& t) {
  using S = AJoint2DSnapshot;
  t.notAddable();
  snapshotProperty(t, "EnableCollision", &S::getEnableCollision, &S::setEnableCollision);
  snapshotProperty(t, "BreakForce", &S::getBreakForce, &S::setBreakForce);
  snapshotProperty(t, "BreakTorque", &S::getBreakTorque, &S::setBreakTorque);
}

void AJoint2DSnapshot::beforeSnapshot() {
  // A joint assigned beforehand wins, which matters on an object with several joints.
  if (!joint) joint = getComponent<engine::Joint2D>();
}

engine::Joint2D& AJoint2DSnapshot::baseJoint() const {
  if (!joint) throw noJoint("AJoint2DSnapshot");
  return *joint;
}

void AAnchoredJoint2DSnapshot::reflect(engine::TypeBuilder<AAnchoredJoint2DSnapshot>& t) {
  using S = AAnchoredJoint2DSnapshot;
  t.notAddable();
  snapshotProperty(t, "Anchor", &S::getAnchor, &S::setAnchor);
  // Declared before ConnectedAnchor, so a restore sets the flag first and the recorded anchor is
  // written after it.
  snapshotProperty(t, "AutoConfigureConnectedAnchor", &S::getAutoConfigureConnectedAnchor,
                   &S::setAutoConfigureConnectedAnchor);
  snapshotProperty(t, "ConnectedAnchor", &S::getConnectedAnchor, &S::setConnectedAnchor);
}

void AAnchoredJoint2DSnapshot::beforeSnapshot() {
  AJoint2DSnapshot::beforeSnapshot();
  // Null for a joint without anchors, and also when no joint was found.
  anchoredJoint = dynamic_cast<engine::AnchoredJoint2D*>(joint.get());
}

engine::AnchoredJoint2D& AAnchoredJoint2DSnapshot::anchored() const {
  if (!anchoredJoint) throw noJoint("AAnchoredJoint2DSnapshot");
  return *anchoredJoint;
}

void HingeJoint2DSnapshot::reflect(engine::TypeBuilder<HingeJoint2DSnapshot>& t) {
  using S = HingeJoint2DSnapshot;
  t.require<engine::HingeJoint2D>();
  // Each flag is restored before the struct it belongs to, so setMotor and setLimits must leave
  // the flag as they find it.
  snapshotProperty(t, "UseMotor", &S::getUseMotor, &S::setUseMotor);
  snapshotProperty(t, "Motor", &S::getMotor, &S::setMotor);
  snapshotProperty(t, "UseLimits", &S::getUseLimits, &S::setUseLimits);
  snapshotProperty(t, "Limits", &S::getLimits, &S::setLimits);
}

void HingeJoint2DSnapshot::beforeSnapshot() {
  AAnchoredJoint2DSnapshot::beforeSnapshot();
  // Narrows the result of the level above; a slider joint, for instance, gives null here and
  // hinge() then throws.
  hingeJoint = dynamic_cast<engine::HingeJoint2D*>(anchoredJoint.get());
}

engine::HingeJoint2D& HingeJoint2DSnapshot::hinge() const {
  if (!hingeJoint) throw noJoint("HingeJoint2DSnapshot");
  return *hingeJoint;
}

// Returns the serializer's struct because snapshotProperty accepts just types that the value
// serializer can encode.
Serializer::JointMotor2D HingeJoint2DSnapshot::getMotor() const {
  engine::JointMotor2D m = hinge().motor();
  return {m.motorSpeed, m.maxMotorTorque};
}

void HingeJoint2DSnapshot::setMotor(Serializer::JointMotor2D v) {
  engine::HingeJoint2D& h = hinge();
  // The flag is read before the motor is set and put back afterwards, so the result holds even if
  // the engine's setter switches the motor on. With UseMotor restored as false, use is false here
  // and the motor stays off with its new speed and torque.
  bool use = h.useMotor();
  h.setMotor(engine::JointMotor2D{v.motorSpeed, v.maxMotorTorque});
  h.setUseMotor(use);
}

Serializer::JointAngleLimits2D HingeJoint2DSnapshot::getLimits() const {
  engine::JointAngleLimits2D l = hinge().limits();
  // Filled by position, so min must stay ahead of max here and in setLimits.
  return {l.min, l.max};
}

void HingeJoint2DSnapshot::setLimits(Serializer::JointAngleLimits2D v) {
  engine::HingeJoint2D& h = hinge();
  // Same protection as in setMotor: new limits must not change whether limits are in use.
  bool use = h.useLimits();
  h.setLimits(engine::JointAngleLimits2D{v.min, v.max});
  h.setUseLimits(use);
}

void SliderJoint2DSnapshot::reflect(engine::TypeBuilder<SliderJoint2DSnapshot>& t) {
  using S = SliderJoint2DSnapshot;
  t.require<engine::SliderJoint2D>();
  // Comes before Angle so that the recorded angle is written after the automatic setting has its
  // final value.
  snapshotProperty(t, "AutoConfigureAngle", &S::getAutoConfigureAngle, &S::setAutoConfigureAngle);
  snapshotProperty(t, "Angle", &S::getAngle, &S::setAngle);
  snapshotProperty(t, "UseMotor", &S::getUseMotor, &S::setUseMotor);
  snapshotProperty(t, "Motor", &S::getMotor, &S::setMotor);
  snapshotProperty(t, "UseLimits", &S::getUseLimits, &S::setUseLimits);
  snapshotProperty(t, "Limits", &S::getLimits, &S::setLimits);
}

void SliderJoint2DSnapshot::beforeSnapshot() {
  AAnchoredJoint2DSnapshot::beforeSnapshot();
  // Any anchored joint that is not a slider gives null, and the slider properties then throw while
  // the anchor ones still work.
  sliderJoint = dynamic_cast<engine::SliderJoint2D*>(anchoredJoint.get());
}

engine::SliderJoint2D& SliderJoint2DSnapshot::slider() const {
  if (!sliderJoint) throw noJoint("SliderJoint2DSnapshot");
  return *sliderJoint;
}

Serializer::JointMotor2D SliderJoint2DSnapshot::getMotor() const {
  engine::JointMotor2D m = slider().motor();
  return {m.motorSpeed, m.maxMotorTorque};
}

void SliderJoint2DSnapshot::setMotor(Serializer::JointMotor2D v) {
  engine::SliderJoint2D& s = slider();
  // Saved and put back for the same reason as in the hinge adapter: UseMotor has already been
  // restored when this runs.
  bool use = s.useMotor();
  s.setMotor(engine::JointMotor2D{v.motorSpeed, v.maxMotorTorque});
  s.setUseMotor(use);
}

// Slider limits are distances along the axis, not angles, hence a different struct from the
// hinge's.
Serializer::JointTranslationLimits2D SliderJoint2DSnapshot::getLimits() const {
  engine::JointTranslationLimits2D l = slider().limits();
  return {l.min, l.max};
}

void SliderJoint2DSnapshot::setLimits(Serializer::JointTranslationLimits2D v) {
  engine::SliderJoint2D& s = slider();
  // Keeps UseLimits as restored just before, whatever the engine's limit setter does to it.
  bool use = s.useLimits();
  s.setLimits(engine::JointTranslationLimits2D{v.min, v.max});
  s.setUseLimits(use);
}

}  // namespace Vt::Snapshots
