// A purely visual bar hanging from a hinge on a moving body (a zombie's dangling arms): once
// per simulation step a one-degree-of-freedom pendulum driven by the hinge point's
// acceleration and by gravity, damped, optionally bouncing off angle limits relative to the
// parent body; the result is the bar object's rotation.
#pragma once
#include "engine/base/math/quat.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "simulation/snapshots/snapshot_component.h"


namespace Morn::Entities::HingeBars {

class AJiggleHingeBar : public Vt::Essentials::InitializationBehaviour<>, public Vt::Snapshots::ISnapshotComponent {
  ENGINE_TYPE(AJiggleHingeBar, "Morn.Entities.HingeBars.AJiggleHingeBar", Vt::Essentials::InitializationBehaviour<>)

 public:
  static constexpr float kMaxBounceDampingFactor = 0.9999f;
  // A bar that passes a limit by more than the range bounces a bounded number of times, then
  // rests on the limit.
  static constexpr int kMaxLimitBounces = 16;
  static void reflect(engine::TypeBuilder<AJiggleHingeBar>& t);

  AJiggleHingeBar() = default;
  AJiggleHingeBar(const AJiggleHingeBar& o)
      : Vt::Essentials::InitializationBehaviour<>(o),
        Vt::Snapshots::ISnapshotComponent(o),
        mass(o.mass),
        length(o.length),
        dampingFactor(o.dampingFactor),
        useAngleLimits(o.useAngleLimits),
        lowerAngleLimit(o.lowerAngleLimit),
        upperAngleLimit(o.upperAngleLimit),
        bounceDampingFactor(o.bounceDampingFactor) {}

  [[nodiscard]] virtual engine::Quat localToWorld() const = 0;
  [[nodiscard]] virtual engine::RigidBody2D* parentRigidbody() const = 0;
  [[nodiscard]] virtual engine::Vec2 localHingePosition() const = 0;
  [[nodiscard]] virtual engine::Vec3 getAdditionalAngles() const { return {}; }

  // One integration step over the stepper's step length.
  void updateAngle();
  void updateAngle(float deltaTime, engine::Vec2 gravity);
  // The velocity of the hinge point fixed on the parent body.
  [[nodiscard]] engine::Vec2 getHingeVelocity() const;
  // Crossed limits are swapped and the bounce factor kept in [0, 0.9999], each with a log line.
  void validateLimits();
  // Reflects `relativeAngle` back into [lower, upper], losing speed per bounce; at most
  // kMaxLimitBounces bounces, then it is clamped onto the limit with zero speed.
  static void bounceOffLimits(float& relativeAngle, float& angularVelocity, float lower, float upper,
                              float bounceDampingFactor);

  void beforeSnapshot() override {}
  // Started and enabled: what the handler picks up when it comes up after the bar.
  [[nodiscard]] bool isEnabledEx() const { return enabledEx_; }
  [[nodiscard]] engine::Quat transformRotation() const;
  void setTransformRotation(engine::Quat q);

  float mass = 1.0f;
  float length = 1.0f;
  float dampingFactor = 1.0f;
  bool useAngleLimits = false;
  float lowerAngleLimit = 0.0f;
  float upperAngleLimit = 0.0f;
  float bounceDampingFactor = 0.8f;

  float angularVelocity = 0.0f;
  engine::Vec2 previousHingeVelocity{};
  float previousAngle = 0.0f;
  bool isInitialized = false;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  bool enabledEx_ = false;
};

// Arms hinged on the humanoid's ragdoll top body; turned about the vertical when flipped.
class HumanoidArmsJiggleHingeBar : public AJiggleHingeBar {
  ENGINE_TYPE(HumanoidArmsJiggleHingeBar, "Morn.Entities.HingeBars.HumanoidArmsJiggleHingeBar", AJiggleHingeBar)

 public:
  static void reflect(engine::TypeBuilder<HumanoidArmsJiggleHingeBar>&) {}
  HumanoidArmsJiggleHingeBar() = default;
  HumanoidArmsJiggleHingeBar(const HumanoidArmsJiggleHingeBar& o) : AJiggleHingeBar(o), humanoid(o.humanoid) {}

  [[nodiscard]] engine::Quat localToWorld() const override { return localToWorld_; }
  [[nodiscard]] engine::RigidBody2D* parentRigidbody() const override { return parentRigidbody_.get(); }
  [[nodiscard]] engine::Vec2 localHingePosition() const override { return localHingePosition_; }
  [[nodiscard]] engine::Vec3 getAdditionalAngles() const override;

  engine::Ref<Humanoid::PhysicsEntity_Humanoid> humanoid;

 protected:
  engine::Routine awakeEx() override;

 private:
  engine::Ref<engine::RigidBody2D> parentRigidbody_;
  engine::Vec2 localHingePosition_{};
  engine::Quat localToWorld_ = engine::Quat::identity();
};

}  // namespace Morn::Entities::HingeBars
