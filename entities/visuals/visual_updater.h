// Base of the components that place a humanoid's drawn model on one physics setup's bodies
// and feed the model's animator from the simulation. The animator's own speed stays 0: the
// visual updater handler advances it by exactly the simulated time since the last frame.
#pragma once
#include "engine/anim/anim_state_machine.h"
#include "engine/core/ref.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/visuals/humanoid_visualization.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "simulation/snapshots/snapshot_component.h"


namespace Morn::Entities::Visuals {

class AVisualUpdater : public Vt::Essentials::InitializationBehaviour<>,
                       public Vt::Snapshots::ISnapshotComponent,
                       public Vt::Snapshots::IComplexComponentSnapshot {
  ENGINE_TYPE(AVisualUpdater, "Morn.Entities.Visuals.AVisualUpdater", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<AVisualUpdater>& t);

  AVisualUpdater() = default;
  AVisualUpdater(const AVisualUpdater& o)
      : Vt::Essentials::InitializationBehaviour<>(o),
        Vt::Snapshots::ISnapshotComponent(o),
        Vt::Snapshots::IComplexComponentSnapshot(o),
        physicsEntity_Humanoid(o.physicsEntity_Humanoid),
        humanoidVisualization(o.humanoidVisualization) {}

  // The model's animator; null (logged once) when the model has none.
  [[nodiscard]] virtual engine::AnimStateMachine* animator() = 0;
  // Whether the humanoid's current physics setup is the one this updater draws; the model's
  // animator is shared, so only the current one advances it.
  [[nodiscard]] virtual bool drawsCurrentSetup() = 0;
  // Places the model and sets the parameters before the animation advances by `deltaTime`.
  virtual void preAnimatorUpdate(float deltaTime) = 0;
  void updateTransformAndAnimation(float deltaTime);
  void updateAtEndOfOnEnable() { updateTransformAndAnimation(0.0f); }
  // Deactivates and re-activates the animator's object: its state machine starts over.
  void resetAnimator();

  // Started and enabled: what the handler picks up when it comes up after the updater.
  [[nodiscard]] bool isEnabledEx() const { return enabledEx_; }
  [[nodiscard]] Humanoid::PhysicsEntity_Humanoid* humanoid();
  [[nodiscard]] HumanoidVisualization* visualization();

  void beforeSnapshot() override {}
  Vt::Snapshots::SnapshotCallback beforeCreateSnapshot() const override { return {}; }
  Vt::Snapshots::SnapshotCallback afterRestoreSnapshot() const override;

  engine::Ref<Humanoid::PhysicsEntity_Humanoid> physicsEntity_Humanoid;
  engine::Ref<HumanoidVisualization> humanoidVisualization;
  bool IsAnimating = true;
  bool IsPauseUpdatePending = false;

 protected:
  // Looks the animator up below `root` once, stops its own advance; logs when there is none.
  engine::AnimStateMachine* findAnimator(engine::Ref<engine::AnimStateMachine>& cache, engine::SceneObject* root);
  // Waits for the humanoid's visualization, which puts the model in place.
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  bool animatorMissingLogged_ = false;
  bool enabledEx_ = false;
};

}  // namespace Morn::Entities::Visuals
