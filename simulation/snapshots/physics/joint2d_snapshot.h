// Snapshot adapters of 2D joints: the common joint settings, the anchors of anchored joints,
// and the motor and limits of hinge and slider joints.
#pragma once
#include "engine/core/ref.h"
#include "engine/physics2d/joint_2d.h"
#include "persistence/serializer/host_values.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Vt::Snapshots {

// Base of the joint adapters, holding the settings that all 2D joints share. Derived adapters
// narrow the same joint in their own beforeSnapshot and must call this one first.
class AJoint2DSnapshot : public ASnapshotComponent {
  ENGINE_TYPE(AJoint2DSnapshot, "Vt.Snapshots.AJoint2DSnapshot", ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<AJoint2DSnapshot>& t);
  void beforeSnapshot() override;
  // May be assigned in the editor; otherwise the first joint of the object at recording.
  engine::Ref<engine::Joint2D> joint;

 protected:
  // Protected, so that an adapter is created just as one of the derived types.
  AJoint2DSnapshot() = default;
  // Copies the joint reference as it stands, so the copy's beforeSnapshot keeps that joint and
  // does not search its own object while the reference is valid.
  AJoint2DSnapshot(const AJoint2DSnapshot& o) : ASnapshotComponent(o), joint(o.joint) {}
  // Throws when joint is empty; the accessors below depend on this check and have none of their
  // own.
  engine::Joint2D& baseJoint() const;

 private:
  // The accessors can be private because reflect, a static member, takes their addresses itself;
  // from then on they are reached through reflection.
  bool getEnableCollision() const { return baseJoint().enableCollision(); }
  void setEnableCollision(bool v) { baseJoint().setEnableCollision(v); }
  float getBreakForce() const { return baseJoint().breakForce(); }
  void setBreakForce(float v) { baseJoint().setBreakForce(v); }
  float getBreakTorque() const { return baseJoint().breakTorque(); }
  void setBreakTorque(float v) { baseJoint().setBreakTorque(v); }
};

// Adds the anchor settings for joints that have them. The typed reference is derived from joint
// and is not an independent setting.
class AAnchoredJoint2DSnapshot : public AJoint2DSnapshot {
  ENGINE_TYPE(AAnchoredJoint2DSnapshot, "Vt.Snapshots.AAnchoredJoint2DSnapshot", AJoint2DSnapshot)

 public:
  static void reflect(engine::TypeBuilder<AAnchoredJoint2DSnapshot>& t);
  void beforeSnapshot() override;

 protected:
  AAnchoredJoint2DSnapshot() = default;
  // anchoredJoint is not copied. It starts empty in the copy, and anchored() throws there until
  // beforeSnapshot has run.
  AAnchoredJoint2DSnapshot(const AAnchoredJoint2DSnapshot& o) : AJoint2DSnapshot(o) {}
  // Needs a beforeSnapshot since construction, even if joint was already assigned, because
  // assigning joint does not fill anchoredJoint.
  engine::AnchoredJoint2D& anchored() const;
  // The joint as an anchored joint, or none; computed again at every recording.
  engine::Ref<engine::AnchoredJoint2D> anchoredJoint;

 private:
  engine::Vec2 getAnchor() const { return anchored().anchor(); }
  void setAnchor(engine::Vec2 v) { anchored().setAnchor(v); }
  bool getAutoConfigureConnectedAnchor() const { return anchored().autoConfigureConnectedAnchor(); }
  void setAutoConfigureConnectedAnchor(bool v) { anchored().setAutoConfigureConnectedAnchor(v); }
  engine::Vec2 getConnectedAnchor() const { return anchored().connectedAnchor(); }
  void setConnectedAnchor(engine::Vec2 v) { anchored().setConnectedAnchor(v); }
};

// Adds motor and angle limits. Both are passed as serializer structs, while the use flags are
// separate properties with their own recorded values.
class HingeJoint2DSnapshot : public AAnchoredJoint2DSnapshot {
  ENGINE_TYPE(HingeJoint2DSnapshot, "Vt.Snapshots.HingeJoint2DSnapshot", AAnchoredJoint2DSnapshot)

 public:
  static void reflect(engine::TypeBuilder<HingeJoint2DSnapshot>& t);
  // Runs the whole chain: find the joint, narrow it to an anchored joint, then to a hinge.
  void beforeSnapshot() override;

 protected:
  engine::HingeJoint2D& hinge() const;
  // The same joint as a hinge, or empty if it is of another kind; replacing joint takes effect
  // here at the next recording.
  engine::Ref<engine::HingeJoint2D> hingeJoint;

 private:
  bool getUseMotor() const { return hinge().useMotor(); }
  void setUseMotor(bool v) { hinge().setUseMotor(v); }
  Serializer::JointMotor2D getMotor() const;
  // Changes speed and torque but leaves the use flag as it was, so it can follow setUseMotor in a
  // restore.
  void setMotor(Serializer::JointMotor2D v);
  bool getUseLimits() const { return hinge().useLimits(); }
  void setUseLimits(bool v) { hinge().setUseLimits(v); }
  Serializer::JointAngleLimits2D getLimits() const;
  void setLimits(Serializer::JointAngleLimits2D v);
};

// Parallel to the hinge adapter, with a slide angle in addition and limits given as translation.
class SliderJoint2DSnapshot : public AAnchoredJoint2DSnapshot {
  ENGINE_TYPE(SliderJoint2DSnapshot, "Vt.Snapshots.SliderJoint2DSnapshot", AAnchoredJoint2DSnapshot)

 public:
  static void reflect(engine::TypeBuilder<SliderJoint2DSnapshot>& t);
  void beforeSnapshot() override;

 protected:
  engine::SliderJoint2D& slider() const;
  // Set by beforeSnapshot from anchoredJoint, and empty for a joint that is not a slider.
  engine::Ref<engine::SliderJoint2D> sliderJoint;

 private:
  bool getAutoConfigureAngle() const { return slider().autoConfigureAngle(); }
  void setAutoConfigureAngle(bool v) { slider().setAutoConfigureAngle(v); }
  float getAngle() const { return slider().angle(); }
  void setAngle(float v) { slider().setAngle(v); }
  bool getUseMotor() const { return slider().useMotor(); }
  void setUseMotor(bool v) { slider().setUseMotor(v); }
  Serializer::JointMotor2D getMotor() const;
  void setMotor(Serializer::JointMotor2D v);
  bool getUseLimits() const { return slider().useLimits(); }
  void setUseLimits(bool v) { slider().setUseLimits(v); }
  Serializer::JointTranslationLimits2D getLimits() const;
  // Like setMotor, keeps the matching use flag unchanged.
  void setLimits(Serializer::JointTranslationLimits2D v);
};

}  // namespace Vt::Snapshots
