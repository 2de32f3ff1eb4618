// 2D joints between the body on the joint's own object and a connected body (none = the world's
// ground). Break forces are emulated after each step: an over-stressed joint is removed, the
// component disabled and onJointBreak sent to its object.
#pragma once
#include <limits>

#include "engine/core/behaviour.h"
#include "engine/physics2d/physics_types.h"

class b2Joint;
class b2Body;
class b2World;

namespace engine {

class PhysicsWorld2D;
class RigidBody2D;

class Joint2D : public Behaviour {
  ENGINE_TYPE(Joint2D, "Engine.Joint2D", Behaviour)

 public:
  Joint2D() = default;
  Joint2D(const Joint2D& o);
  ~Joint2D() override;
  static void reflect(TypeBuilder<Joint2D>& t);

  RigidBody2D* connectedBody() const { return connectedBody_.get(); }
  void setConnectedBody(RigidBody2D* body);
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool e);
  float breakForce() const { return breakForce_; }
  void setBreakForce(float f) { breakForce_ = f; }
  float breakTorque() const { return breakTorque_; }
  void setBreakTorque(float t) { breakTorque_ = t; }
  // Of the last step (zero while unbuilt).
  Vec2 reactionForce() const;
  float reactionTorque() const;

  RigidBody2D* attachedRigidbody() const;
  b2Joint* b2joint() const { return joint_; }
  bool isBuilt() const { return joint_ != nullptr; }

 protected:
  void onEnable() override;
  void onDisable() override;
  // Builds the Box2D joint between bodyA (own) and bodyB (connected or ground).
  virtual b2Joint* create(b2World& world, b2Body* own, b2Body* other) = 0;
  // The Box2D joint must be made again (a property Box2D cannot change live).
  void markRecreate() { recreate_ = true; }
  // Swaps lower > upper (warning once per joint); returns the pair to use.
  void orderedLimits(float& lower, float& upper);

 private:
  friend class PhysicsWorld2D;
  void sync(PhysicsWorld2D& world);
  void destroyJoint();
  void jointGone() { joint_ = nullptr; }

  Ref<RigidBody2D> connectedBody_;
  bool enableCollision_ = false;
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  PhysicsWorld2D* world_ = nullptr;
  std::int32_t worldSlot_ = -1;  // place in the world's list
  b2Joint* joint_ = nullptr;
  bool recreate_ = false;
  bool warnedLimits_ = false;
};

// A joint with an anchor on each body.
class AnchoredJoint2D : public Joint2D {
  ENGINE_TYPE(AnchoredJoint2D, "Engine.AnchoredJoint2D", Joint2D)
 public:
  static void reflect(TypeBuilder<AnchoredJoint2D>& t);
  Vec2 anchor() const { return anchor_; }
  void setAnchor(Vec2 a);
  // Connected body local, or a world point without a connected body.
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vec2 a);
  bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
  void setAutoConfigureConnectedAnchor(bool b);

 protected:
  // World anchor points for a build (fills connectedAnchor when auto-configured).
  void anchors(b2Body* own, b2Body* other, float& ax, float& ay, float& bx, float& by);

 private:
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  bool autoConnectedAnchor_ = true;
};

class HingeJoint2D : public AnchoredJoint2D {
  ENGINE_TYPE(HingeJoint2D, "Engine.HingeJoint2D", AnchoredJoint2D)
 public:
  static void reflect(TypeBuilder<HingeJoint2D>& t);
  bool useMotor() const { return useMotor_; }
  void setUseMotor(bool b);
  JointMotor2D motor() const { return motor_; }
  void setMotor(JointMotor2D m);  // never changes useMotor
  bool useLimits() const { return useLimits_; }
  void setUseLimits(bool b);
  JointAngleLimits2D limits() const { return limits_; }
  void setLimits(JointAngleLimits2D l);  // never changes useLimits
  float referenceAngle() const { return referenceAngle_; }
  // Degrees: the own body's turn relative to the connected body, minus the reference angle.
  float jointAngle() const;
  float jointSpeed() const;  // degrees per second

 protected:
  b2Joint* create(b2World& world, b2Body* own, b2Body* other) override;

 private:
  void applyLive();
  bool useMotor_ = false, useLimits_ = false;
  JointMotor2D motor_;
  JointAngleLimits2D limits_;
  float referenceAngle_ = 0.0f;
};

class SliderJoint2D : public AnchoredJoint2D {
  ENGINE_TYPE(SliderJoint2D, "Engine.SliderJoint2D", AnchoredJoint2D)
 public:
  static void reflect(TypeBuilder<SliderJoint2D>& t);
  float angle() const { return angle_; }
  void setAngle(float deg);
  bool autoConfigureAngle() const { return autoAngle_; }
  void setAutoConfigureAngle(bool b);
  bool useMotor() const { return useMotor_; }
  void setUseMotor(bool b);
  JointMotor2D motor() const { return motor_; }
  void setMotor(JointMotor2D m);
  bool useLimits() const { return useLimits_; }
  void setUseLimits(bool b);
  JointTranslationLimits2D limits() const { return limits_; }
  void setLimits(JointTranslationLimits2D l);
  float jointTranslation() const;
  float jointSpeed() const;

 protected:
  b2Joint* create(b2World& world, b2Body* own, b2Body* other) override;

 private:
  void applyLive();
  float angle_ = 0.0f;
  bool autoAngle_ = true;
  bool useMotor_ = false, useLimits_ = false;
  JointMotor2D motor_;
  JointTranslationLimits2D limits_;
};

// Springy distance between the anchors (frequency 0 = rigid).
class SpringJoint2D : public AnchoredJoint2D {
  ENGINE_TYPE(SpringJoint2D, "Engine.SpringJoint2D", AnchoredJoint2D)
 public:
  static void reflect(TypeBuilder<SpringJoint2D>& t);
  float distance() const { return distance_; }
  void setDistance(float d);
  bool autoConfigureDistance() const { return autoDistance_; }
  void setAutoConfigureDistance(bool b);
  float frequency() const { return frequency_; }
  void setFrequency(float f);
  float dampingRatio() const { return dampingRatio_; }
  void setDampingRatio(float d);

 protected:
  b2Joint* create(b2World& world, b2Body* own, b2Body* other) override;

 private:
  float distance_ = 1.0f;
  bool autoDistance_ = true;
  float frequency_ = 1.0f;
  float dampingRatio_ = 0.0f;
};

// Rigid distance between the anchors; with maxDistanceOnly a rope (only the upper bound holds).
class DistanceJoint2D : public AnchoredJoint2D {
  ENGINE_TYPE(DistanceJoint2D, "Engine.DistanceJoint2D", AnchoredJoint2D)
 public:
  static void reflect(TypeBuilder<DistanceJoint2D>& t);
  float distance() const { return distance_; }
  void setDistance(float d);
  bool autoConfigureDistance() const { return autoDistance_; }
  void setAutoConfigureDistance(bool b);
  bool maxDistanceOnly() const { return maxDistanceOnly_; }
  void setMaxDistanceOnly(bool b);

 protected:
  b2Joint* create(b2World& world, b2Body* own, b2Body* other) override;

 private:
  float distance_ = 1.0f;
  bool autoDistance_ = true;
  bool maxDistanceOnly_ = false;
};

class WheelJoint2D : public AnchoredJoint2D {
  ENGINE_TYPE(WheelJoint2D, "Engine.WheelJoint2D", AnchoredJoint2D)
 public:
  static void reflect(TypeBuilder<WheelJoint2D>& t);
  JointSuspension2D suspension() const { return suspension_; }
  void setSuspension(JointSuspension2D s);
  bool useMotor() const { return useMotor_; }
  void setUseMotor(bool b);
  JointMotor2D motor() const { return motor_; }
  void setMotor(JointMotor2D m);
  float jointSpeed() const;  // degrees per second

 protected:
  b2Joint* create(b2World& world, b2Body* own, b2Body* other) override;

 private:
  void applyLive();
  JointSuspension2D suspension_;
  bool useMotor_ = false;
  JointMotor2D motor_;
};

// Welds the two bodies (frequency 0 = rigid).
class FixedJoint2D : public AnchoredJoint2D {
  ENGINE_TYPE(FixedJoint2D, "Engine.FixedJoint2D", AnchoredJoint2D)
 public:
  static void reflect(TypeBuilder<FixedJoint2D>& t);
  float frequency() const { return frequency_; }
  void setFrequency(float f);
  float dampingRatio() const { return dampingRatio_; }
  void setDampingRatio(float d);

 protected:
  b2Joint* create(b2World& world, b2Body* own, b2Body* other) override;

 private:
  float frequency_ = 0.0f;
  float dampingRatio_ = 0.0f;
};

}  // namespace engine
