// A capsule that stretches between two bodies (a humanoid's torso), never shorter than it is
// wide and, once its body part is destroyed, shorter by a share of its first height.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/movers/destroyable_part.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities {

class ExpandingCapsuleCollider : public Vt::Snapshots::ASnapshotComponent {
  ENGINE_TYPE(ExpandingCapsuleCollider, "Morn.Entities.ExpandingCapsuleCollider", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<ExpandingCapsuleCollider>& t);

  ExpandingCapsuleCollider() = default;
  ExpandingCapsuleCollider(const ExpandingCapsuleCollider& o);

  // Once per simulation step, from the humanoid's body setup.
  void consistentUpdate();
  // Reads the first height, joint limit and offset sign; runs at creation.
  void initialize();

  [[nodiscard]] float currentShrinkFactor() const;
  [[nodiscard]] float currentShrinkDistance() const { return initialHeight_ * currentShrinkFactor(); }
  [[nodiscard]] float currentMaxHeight() const { return initialHeight_ - initialHeight_ * currentShrinkFactor(); }
  [[nodiscard]] float currentMaxExpansion() const;

  [[nodiscard]] engine::Vec2 size() const;
  void setSize(engine::Vec2 value);
  [[nodiscard]] engine::Vec2 offset() const;
  void setOffset(engine::Vec2 value);
  [[nodiscard]] float initialHeight() const { return initialHeight_; }

  engine::Ref<engine::CapsuleCollider2D> capsuleCollider;
  engine::Ref<engine::RigidBody2D> rigidbody1;
  engine::Ref<engine::RigidBody2D> rigidbody2;
  float additionalOffset = 0.0f;
  // When this part is destroyed the capsule may grow less (none: never shrinks).
  IDestroyablePart* shrinkWhenDestroyed = nullptr;
  engine::Ref<engine::SliderJoint2D> shrinkLimits;
  float shrinkFactor = 0.3f;

 protected:
  void onCreate() override { initialize(); }

 private:
  float initialHeight_ = 0.0f;
  float initialJointLimit_ = 0.0f;
  float startOffsetSign_ = 1.0f;
};

}  // namespace Morn::Entities
