// Places the upright model on the capsule's bodies and feeds its animator: walking speed along
// the ground, expansion, idle phase, aim, and the falling, jumping, climbing, striking and
// riding flags from the humanoid's intent; portal passages are smoothed for survivors.
#pragma once
#include <memory>

#include "engine/anim/anim_controller.h"
#include "engine/base/math/vec3.h"
#include "utils/probability_list.h"
#include "entities/humanoid/humanoid_state.h"
#include "entities/visuals/visual_updater.h"

namespace Morn::Entities::Visuals {

class CapsuleVisualUpdater : public AVisualUpdater {
  ENGINE_TYPE(CapsuleVisualUpdater, "Morn.Entities.Visuals.CapsuleVisualUpdater", AVisualUpdater)

 public:
  static constexpr float portalEnterExitSmoothTime = 0.2f;
  static constexpr float velocityDampTime = 0.2f;
  static void reflect(engine::TypeBuilder<CapsuleVisualUpdater>& t);

  CapsuleVisualUpdater() = default;
  CapsuleVisualUpdater(const CapsuleVisualUpdater& o)
      : AVisualUpdater(o),
        bottom(o.bottom),
        animator_(o.animator_),
        animationReferenceSpeed(o.animationReferenceSpeed),
        overrideAnimatorProbabilities(o.overrideAnimatorProbabilities),
        maximumClimbHeight(o.maximumClimbHeight) {}

  engine::AnimStateMachine* animator() override;
  [[nodiscard]] bool drawsCurrentSetup() override {
    Humanoid::PhysicsEntity_Humanoid* h = humanoid();
    return h && h->humanoidState().physicsSetup() == Humanoid::PhysicsSetup::Capsule;
  }

  void preAnimatorUpdate(float deltaTime) override;
  [[nodiscard]] engine::Vec3 bottomPosition() { return bottomTransform() ? bottomTransform()->position() : engine::Vec3{}; }
  [[nodiscard]] engine::Transform* bottomTransform();

  void setFalling(bool value);
  void setJumping(bool value);
  void setClimbing(bool value);
  void setMeleeAttacking(bool value);
  void setRidingPickup(bool value);
  [[nodiscard]] bool falling() const { return falling_; }
  [[nodiscard]] bool climbing() const { return climbing_; }
  [[nodiscard]] bool meleeAttacking() const { return meleeAttacking_; }

  engine::Ref<engine::Transform> bottom;
  engine::Ref<engine::AnimStateMachine> animator_;
  float animationReferenceSpeed = 2.0f;
  // Weighted alternative controllers: each humanoid runs one, picked when its animator is found.
  std::shared_ptr<Vt::Essentials::Math::ProbabilityList<std::shared_ptr<const engine::AnimController>>>
      overrideAnimatorProbabilities;
  float maximumClimbHeight = 1.0f;
  float idleCycleOffset = 0.0f;
  engine::Vec3 currentVelocity{};
  engine::Vec3 lastDirection{};

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void onStateChanged(Humanoid::HumanoidState fromState, Humanoid::HumanoidState toState);
  void setFlagsFrom(Humanoid::Intent intent);
  // The melee agent's strike effect at the capsule's bottom body, turned to the facing.
  void spawnMeleeEffect();
  bool overrideApplied_ = false;

  bool falling_ = false;
  bool jumping_ = false;
  bool climbing_ = false;
  bool meleeAttacking_ = false;
  bool ridingPickup_ = false;
  float dampedVelocity_ = 0.0f;
  float dampVelocity_ = 0.0f;
  bool subscribed_ = false;
};

}  // namespace Morn::Entities::Visuals
