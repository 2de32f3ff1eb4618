// The humanoid's lying body: four bodies in a chain (top, top pelvis, bottom pelvis, bottom),
// each outer body on a slider whose motor stretches it, the pelvises on a limited hinge. Takes
// over the capsule's motion when the humanoid falls over, reports rest so it can stand up,
// pulls itself into a huddle and goes limp when severed.
#pragma once
#include <vector>

#include "engine/base/curves/animation_curve.h"
#include "engine/core/ref.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/directions/direction.h"
#include "entities/humanoid/setups/physics_setup.h"
#include "entities/movers/expanding_capsule_collider.h"

namespace Morn::Entities::Humanoid {

class BodyPartsMapping_Ragdoll;
class Capsule;

// The angle two bodies should enclose in the huddled shape.
struct RigidbodiesAngle {
  engine::Ref<engine::RigidBody2D> rigidbody1;
  engine::Ref<engine::RigidBody2D> rigidbody2;
  float angle = 0.0f;

  // |shortest signed difference of the two rotations|, in [0, 180].
  [[nodiscard]] static float getAngle(const engine::RigidBody2D& rigidbody1, const engine::RigidBody2D& rigidbody2);
  // Every entry within `threshold` degrees of its angle; true for an empty list.
  [[nodiscard]] static bool hasAngles(const std::vector<RigidbodiesAngle>& angles, float threshold);
};

class Ragdoll : public APhysicsSetup {
  ENGINE_TYPE(Ragdoll, "Morn.Entities.Humanoid.Ragdoll", APhysicsSetup)

 public:
  static void reflect(engine::TypeBuilder<Ragdoll>& t);

  Ragdoll() = default;
  // The authored values; the copy measures and subscribes anew.
  Ragdoll(const Ragdoll& o);

  [[nodiscard]] PhysicsSetup physicsSetup() const override { return PhysicsSetup::Ragdoll; }
  [[nodiscard]] engine::Vec2 velocity() const override;
  void setVelocity(engine::Vec2 value) override;
  void initialize(const PhysicsEntity_Humanoid_StartConfiguration& start) override;
  void consistentUpdate() override;

  [[nodiscard]] engine::RigidBody2D* topRigidbody() const { return _topRigidbody.get(); }
  [[nodiscard]] engine::RigidBody2D* topPelvisRigidbody() const { return _topPelvisRigidbody.get(); }
  [[nodiscard]] engine::RigidBody2D* bottomPelvisRigidbody() const { return _bottomPelvisRigidbody.get(); }
  [[nodiscard]] engine::RigidBody2D* bottomRigidbody() const { return _bottomRigidbody.get(); }

  void setPhysicsMaterial(engine::PhysicsMaterial2D* material);
  [[nodiscard]] int collisionLayer() const;
  void setCollisionLayer(int layer);
  [[nodiscard]] bool huddling() const { return _huddling; }
  void setHuddling(bool value);
  // Where the capsule stands up: the mean of bottom, top and bottom pelvis.
  [[nodiscard]] engine::Vec2 triangleCenter() const;
  // Mirrors the hinge for a body facing `direction`: motor speed and limits change sign
  // (the limits kept ordered, lower below upper).
  void setJointDirection(Directions::Direction direction);
  // The stretched lengths the expanding capsules allow now (0 without one).
  [[nodiscard]] float topCapsuleHeight() const;
  [[nodiscard]] float bottomCapsuleHeight() const;
  // Back to the start of a ragdoll or huddle phase: both durations 0. Every enabling does it.
  void resetRagdoll();
  [[nodiscard]] BodyPartsMapping_Ragdoll* ragdollBodyPartsMapping() const { return ragdollBodyPartsMapping_.get(); }
  [[nodiscard]] bool isResting() const;
  [[nodiscard]] float getTopExpansion() const;
  [[nodiscard]] float getBottomExpansion() const;
  // A manual impulse on the capsule in this step, used when the humanoid falls over now or next step.
  void setPendingImpulse(engine::Vec2 impulse, engine::Vec2 position, engine::Vec2 topVelocity,
                         engine::Vec2 bottomVelocity);
  void setPendingTopRigidbodyVelocity(engine::Vec2 velocity);

  // --- authored ---
  engine::Ref<Capsule> capsule;
  engine::Ref<ExpandingCapsuleCollider> topExpandingCapsule, bottomExpandingCapsule;
  engine::Ref<engine::RigidBody2D> _topRigidbody, _topPelvisRigidbody, _bottomPelvisRigidbody, _bottomRigidbody;
  engine::Ref<engine::CapsuleCollider2D> _topCapsuleCollider, _bottomCapsuleCollider;
  engine::Ref<engine::SliderJoint2D> topSliderJoint, bottomSliderJoint;
  engine::Ref<engine::HingeJoint2D> hingeJoint;
  float minimumRagdollDuration = 0.5f;
  float linearRestingSpeedThreshold = 1.0f;
  float angularRestingSpeedThreshold = 5.0f;
  std::vector<engine::Ref<engine::RigidBody2D>> restingRigidbodies;
  std::vector<RigidbodiesAngle> angles;
  float angleThreshold = 25.0f;
  float shrinkFactorThreshold = 0.5f;
  // Rotational inertias the pelvis bodies get at creation.
  float bottomPelvisInertia = 0.13f;
  float topPelvisInertia = 0.13f;
  engine::AnimationCurve expandForceCurve = engine::AnimationCurve::constant(0.0f, 1.0f, 0.0f);
  engine::AnimationCurve expandSpeedCurve = engine::AnimationCurve::constant(0.0f, 1.0f, 0.0f);
  float severedExpandForce = 25.25f;
  engine::Ref<engine::PhysicsMaterial2D> severedPhysicsMaterial;
  float minimumHuddlingDuration = 0.5f;
  float huddlingExpandForce = 50.0f;
  float huddlingExpandSpeed = 2.0f;

  // --- recorded ---
  float currentRagdollDuration = 0.0f;
  float currentHuddlingDuration = 0.0f;
  engine::Vec2 pendingTopRigidbodyVelocity{};
  bool hasPendingTopRigidbodyVelocity = false;
  bool hasPendingImpulse = false;
  int32_t pendingImpulseStep = -1;
  engine::Vec2 pendingImpulse{}, pendingImpulsePosition{}, pendingImpulseTopVelocity{}, pendingImpulseBottomVelocity{};

  // --- measured at creation ---
  [[nodiscard]] float initialTopSliderJointLimit() const { return initialTopSliderJointLimit_; }
  [[nodiscard]] float initialBottomSliderJointLimit() const { return initialBottomSliderJointLimit_; }
  [[nodiscard]] float initialHingeJointLowerAngleLimit() const { return initialHingeJointLowerAngleLimit_; }
  [[nodiscard]] float initialHingeJointUpperAngleLimit() const { return initialHingeJointUpperAngleLimit_; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void onStateChanged(HumanoidState fromState, HumanoidState toState);
  void fallOver();
  void standUp();
  void updateExpandMotors(float force, bool fixedForce);
  void updateIdle();
  void updateHuddle();
  [[nodiscard]] bool pendingImpulseInWindow() const;

  float initialTopSliderJointLimit_ = 0.0f;
  float initialBottomSliderJointLimit_ = 0.0f;
  float initialHingeJointMotorSpeed_ = 0.0f;
  float initialHingeJointLowerAngleLimit_ = 0.0f;
  float initialHingeJointUpperAngleLimit_ = 0.0f;
  float initialDistanceBetweenTopAndTopPelvis_ = 0.0f;
  float initialDistanceBetweenBottomAndBottomPelvis_ = 0.0f;
  float initialDistanceBetweenHumanoidAndBottomPelvis_ = 0.0f;
  engine::Ref<engine::PhysicsMaterial2D> initialPhysicsMaterial_;
  // On the same object, taken at creation: picks the pelvis a pending impulse pushes.
  engine::Ref<BodyPartsMapping_Ragdoll> ragdollBodyPartsMapping_;
  bool _huddling = false;
  bool subscribed_ = false;
  bool measured_ = false;
};

// The cut-apart body: no bodies of its own, it follows the ragdoll's bottom pelvis.
class Gibbed : public APhysicsSetup {
  ENGINE_TYPE(Gibbed, "Morn.Entities.Humanoid.Gibbed", APhysicsSetup)

 public:
  static void reflect(engine::TypeBuilder<Gibbed>& t);
  Gibbed() = default;
  Gibbed(const Gibbed& o) : APhysicsSetup(o), ragdoll(o.ragdoll), follower(o.follower) {}

  [[nodiscard]] PhysicsSetup physicsSetup() const override { return PhysicsSetup::Gibbed; }
  [[nodiscard]] engine::Vec2 velocity() const override { return {}; }
  void setVelocity(engine::Vec2) override {}
  // Re-places `follower` at the ragdoll's bottom pelvis (z 0).
  void place();

  engine::Ref<Ragdoll> ragdoll;
  // The gibbed pieces' object (this object when not set).
  engine::Ref<engine::Transform> follower;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void onStateChanged(HumanoidState fromState, HumanoidState toState);
  bool subscribed_ = false;
};

}  // namespace Morn::Entities::Humanoid
