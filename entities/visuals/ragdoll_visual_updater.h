// Places the two halves of the lying model on the ragdoll's pelvis bodies and feeds the
// halves' stretch to the animator.
#pragma once
#include "engine/core/transform.h"
#include "entities/visuals/visual_updater.h"

namespace Morn::Entities::Visuals {

class RagdollVisualUpdater : public AVisualUpdater {
  ENGINE_TYPE(RagdollVisualUpdater, "Morn.Entities.Visuals.RagdollVisualUpdater", AVisualUpdater)

 public:
  static constexpr float expandDampTime = 0.05f;
  static void reflect(engine::TypeBuilder<RagdollVisualUpdater>& t);
  RagdollVisualUpdater() = default;
  RagdollVisualUpdater(const RagdollVisualUpdater& o)
      : AVisualUpdater(o), prefabInstanceRoot(o.prefabInstanceRoot), top(o.top), bottom(o.bottom), animator_(o.animator_) {}

  engine::AnimStateMachine* animator() override;
  [[nodiscard]] bool drawsCurrentSetup() override {
    Humanoid::PhysicsEntity_Humanoid* h = humanoid();
    return h && h->humanoidState().physicsSetup() != Humanoid::PhysicsSetup::Capsule;
  }

  void preAnimatorUpdate(float deltaTime) override;
  [[nodiscard]] engine::Transform* modelRoot();
  [[nodiscard]] engine::Transform* topHalf();
  [[nodiscard]] engine::Transform* bottomHalf();

  engine::Ref<engine::Transform> prefabInstanceRoot;
  engine::Ref<engine::Transform> top;
  engine::Ref<engine::Transform> bottom;
  engine::Ref<engine::AnimStateMachine> animator_;

 private:
  // Arms on hinge bars named "FrontArm" and "BackArm" below the humanoid are drawn by the upper half.
  void linkArmBars(engine::Transform& upperHalf);
  engine::Transform* findHalf(engine::Ref<engine::Transform>& cache, const char* name, bool& logged);
  float expandTop_ = 1.0f, expandTopVelocity_ = 0.0f;
  float expandBottom_ = 1.0f, expandBottomVelocity_ = 0.0f;
  bool topLogged_ = false, bottomLogged_ = false;
  bool armBarsLinked_ = false;
};

}  // namespace Morn::Entities::Visuals
