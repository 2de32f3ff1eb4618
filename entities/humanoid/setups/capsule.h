// The humanoid's upright body: a bottom body with a vertical capsule (body and legs) and a top
// body with a circle (head) on a slider whose motor pushes them apart. Walks, jumps, crouches,
// watches falls and fires the transition events that move the humanoid on.
#pragma once
#include "engine/base/curves/animation_curve.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/setups/physics_setup.h"

namespace Morn::Entities::Humanoid {

class CollisionSensor;
class GapAgent;

class Capsule : public APhysicsSetup {
  ENGINE_TYPE(Capsule, "Morn.Entities.Humanoid.Capsule", APhysicsSetup)

 public:
  static void reflect(engine::TypeBuilder<Capsule>& t);

  Capsule() = default;
  // The authored values; the copy measures and subscribes anew.
  Capsule(const Capsule& o);

  [[nodiscard]] PhysicsSetup physicsSetup() const override { return PhysicsSetup::Capsule; }
  [[nodiscard]] engine::Vec2 velocity() const override;
  void setVelocity(engine::Vec2 value) override;
  void initialize(const PhysicsEntity_Humanoid_StartConfiguration& start) override;
  void consistentUpdate() override;

  [[nodiscard]] engine::RigidBody2D* topRigidbody() const { return _topRigidbody.get(); }
  [[nodiscard]] engine::RigidBody2D* bottomRigidbody() const { return _bottomRigidbody.get(); }
  [[nodiscard]] engine::CircleCollider2D* topCircleCollider() const { return _topCircleCollider.get(); }
  [[nodiscard]] engine::CapsuleCollider2D* bottomCapsuleCollider() const { return _bottomCapsuleCollider.get(); }
  void setBottomPhysicsMaterial(engine::PhysicsMaterial2D* material);

  // Gap negotiation waits while this holds after a landing.
  [[nodiscard]] bool isLandingLocked() const;
  // Places the bodies with the capsule's bottom end at `position` (x, y).
  void setPosition(engine::Vec3 position);
  // clamp01(head distance / initial head distance).
  [[nodiscard]] float getExpansion() const;
  // The speed along the ground tangent (facing forward) relative to the ground body.
  [[nodiscard]] float getSignedSpeedAlongSlopedGround() const;
  [[nodiscard]] engine::Vec2 meleeOrigin() const;
  [[nodiscard]] float width() const { return _bottomCapsuleCollider ? _bottomCapsuleCollider->size().x : 0.0f; }

  // Flags that start and end the intents; each setter does nothing for an unchanged value.
  [[nodiscard]] bool jumping() const { return _jumping; }
  void setJumping(bool value);
  [[nodiscard]] bool crouching() const { return _crouching; }
  void setCrouching(bool value);
  [[nodiscard]] bool teleporting() const { return _teleporting; }
  void setTeleporting(bool value);
  // Either change restarts the climb (no actual climb yet, duration 0).
  [[nodiscard]] bool climbing() const { return _climbing; }
  void setClimbing(bool value);
  // Takes the gap agent's collider and ignores collisions with it while set.
  [[nodiscard]] bool beganActualClimb() const { return _beganActualClimb; }
  void setBeganActualClimb(bool value);
  // Starts or ends the strike on the melee agent's target (its attackers list, EndAttack).
  [[nodiscard]] bool meleeing() const { return _meleeing; }
  void setMeleeing(bool value);
  [[nodiscard]] engine::Collider2D* climbCollider() const { return _climbCollider.get(); }

  // --- authored ---
  engine::Ref<engine::RigidBody2D> _topRigidbody;
  engine::Ref<engine::RigidBody2D> _bottomRigidbody;
  engine::Ref<engine::CircleCollider2D> _topCircleCollider;
  engine::Ref<engine::CapsuleCollider2D> _bottomCapsuleCollider;
  float fallingStumbleSpeedThreshold = 0.1f;
  float fallingStumbleDurationThreshold = 0.5f;
  engine::Ref<engine::SliderJoint2D> sliderJoint;
  engine::AnimationCurve expandForceCurve = engine::AnimationCurve::constant(0.0f, 1.0f, 0.0f);
  engine::AnimationCurve expandSpeedCurve = engine::AnimationCurve::constant(0.0f, 1.0f, 0.0f);
  float landingLockDuration = 0.4f;
  float jumpDuration = 0.4f;
  engine::Vec2 jumpForce{35.0f, 23.0f};
  engine::Ref<engine::PhysicsMaterial2D> jumpPhysicsMaterial;
  float crouchDuration = 0.75f;
  float crouchLowLimit = 0.45f;
  float crouchSmoothDuration = 0.2f;
  float meleeOriginOffsetFromHead = 0.0f;
  engine::Ref<GapAgent> gapAgent;
  float preClimbDuration = 0.4f;
  float climbDuration = 0.8f;
  float climbSpringStiffness = 190.0f;
  // A fraction of climbDuration.
  float climbHorizontalForceDelay = 0.8f;
  float climbHorizontalForce = 70.0f;
  // Spawned where a strike lands; none spawns nothing.
  engine::Ref<engine::SceneObject> meleeNoisePrefab;

  // --- recorded ---
  float landingLockEndTime = 0.0f;
  float currentJumpDuration = 0.0f;
  float currentCrouchDuration = 0.0f;
  float crouchSmoothVelocity = 0.0f;
  float currentClimbDuration = 0.0f;
  // In the climbed collider's local space.
  engine::Vec2 localClimbPoint{};

  // --- measured at creation ---
  [[nodiscard]] float initialDistanceBetweenBottomAndTop() const { return initialDistanceBetweenBottomAndTop_; }
  [[nodiscard]] float initialDistanceBetweenHumanoidAndBottom() const { return initialDistanceBetweenHumanoidAndBottom_; }
  [[nodiscard]] float initialSliderJointMaxLimit() const { return initialSliderJointMaxLimit_; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  // The body sensor's contacts: their mean relative velocity, reversed, is what the head keeps
  // if the humanoid falls over in the next state change.
  void onBottomCollision(const engine::Collision2D& collision);
  void onStateChanged(HumanoidState fromState, HumanoidState toState);
  void resetCapsule();
  void updateExpandMotor();
  void updateIdle();
  void updateJump();
  void updateCrouch();
  void updateFalling();
  void updateClimb();
  void applyClimbForces();
  void updateMeleeAttack();
  [[nodiscard]] float lookSign() const;
  void beginJump();
  [[nodiscard]] bool shouldStumble() const;
  void claimWalker();
  // While teleporting the portal mover carries the humanoid (one step at a time).
  void claimPortalMover();

  engine::Ref<engine::PhysicsMaterial2D> initialPhysicsMaterial_;
  float initialDistanceBetweenBottomAndTop_ = 0.0f;
  float initialDistanceBetweenHumanoidAndBottom_ = 0.0f;
  engine::Vec2 initialBottomCenterOfMass_{};
  engine::Vec2 initialTopCenterOfMass_{};
  float initialBottomInertia_ = 0.0f;
  float initialTopInertia_ = 0.0f;
  float initialSliderJointMaxLimit_ = 0.0f;
  bool _jumping = false;
  bool _crouching = false;
  bool _teleporting = false;
  bool _climbing = false;
  bool _beganActualClimb = false;
  bool _meleeing = false;
  engine::Ref<engine::Collider2D> _climbCollider;
  engine::Ref<PhysicsEntity_Humanoid> meleeTarget_;
  engine::Ref<CollisionSensor> bottomSensor_;
  bool subscribed_ = false;
};

}  // namespace Morn::Entities::Humanoid
