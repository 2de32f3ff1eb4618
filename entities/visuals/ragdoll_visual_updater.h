// Places the two halves of the lying model on the ragdoll's pelvis bodies and feeds the
// halves' stretch to the animator; shows what a blast or a cut destroyed: the head's objects
// go with the head, a destroyed torso or legs turn their half's renderers to the damaged look.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "entities/humanoid/body_parts/body_parts.h"
#include "entities/visuals/visual_updater.h"

namespace Morn::Entities::Visuals {

class RagdollVisualUpdater : public AVisualUpdater {
  ENGINE_TYPE(RagdollVisualUpdater, "Morn.Entities.Visuals.RagdollVisualUpdater", AVisualUpdater)

 public:
  static constexpr float expandDampTime = 0.05f;
  static void reflect(engine::TypeBuilder<RagdollVisualUpdater>& t);
  RagdollVisualUpdater() = default;
  RagdollVisualUpdater(const RagdollVisualUpdater& o)
      : AVisualUpdater(o),
        dismemberment(o.dismemberment),
        headSceneObjects(o.headSceneObjects),
        topRenderers(o.topRenderers),
        bottomRenderers(o.bottomRenderers),
        healthyMaterial(o.healthyMaterial),
        damagedMaterial(o.damagedMaterial),
        prefabInstanceRoot(o.prefabInstanceRoot),
        top(o.top),
        bottom(o.bottom),
        animator_(o.animator_) {}

  engine::AnimStateMachine* animator() override;
  [[nodiscard]] bool drawsCurrentSetup() override {
    Humanoid::PhysicsEntity_Humanoid* h = humanoid();
    return h && h->humanoidState().physicsSetup() != Humanoid::PhysicsSetup::Capsule;
  }

  void preAnimatorUpdate(float deltaTime) override;
  [[nodiscard]] engine::Transform* modelRoot();
  [[nodiscard]] engine::Transform* topHalf();
  [[nodiscard]] engine::Transform* bottomHalf();

  // Shows destroyed body parts. Left empty, the lists are found on the model: the "Head" below
  // the upper half, and each half's figures.
  bool dismemberment = true;
  std::vector<engine::Ref<engine::SceneObject>> headSceneObjects;
  std::vector<engine::Ref<engine::Renderer>> topRenderers;
  std::vector<engine::Ref<engine::Renderer>> bottomRenderers;
  std::shared_ptr<engine::Material> healthyMaterial = defaultHealthyMaterial();
  std::shared_ptr<engine::Material> damagedMaterial = defaultDamagedMaterial();
  engine::Ref<Humanoid::BodyParts> bodyParts;
  // Reads head, torso and legs from the first three body parts and shows them.
  void updateDismemberment();
  [[nodiscard]] static std::shared_ptr<engine::Material> defaultHealthyMaterial();
  [[nodiscard]] static std::shared_ptr<engine::Material> defaultDamagedMaterial();

  engine::Ref<engine::Transform> prefabInstanceRoot;
  engine::Ref<engine::Transform> top;
  engine::Ref<engine::Transform> bottom;
  engine::Ref<engine::AnimStateMachine> animator_;

 protected:
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void partChanged(Humanoid::BodyPart*, bool) { updateDismemberment(); }
  void findDismembermentParts();
  bool bodyPartsSubscribed_ = false;
  bool dismembermentPartsFound_ = false;
  // Arms on hinge bars named "FrontArm" and "BackArm" below the humanoid are drawn by the upper half.
  void linkArmBars(engine::Transform& upperHalf);
  engine::Transform* findHalf(engine::Ref<engine::Transform>& cache, const char* name, bool& logged);
  float expandTop_ = 1.0f, expandTopVelocity_ = 0.0f;
  float expandBottom_ = 1.0f, expandBottomVelocity_ = 0.0f;
  bool topLogged_ = false, bottomLogged_ = false;
  bool armBarsLinked_ = false;
};

}  // namespace Morn::Entities::Visuals
