/*
 * Advances a humanoid model's animator by hand: a pass calls updateTransformAndAnimation with a
 * time, the derived class prepares the model, and the animator then moves by that time. Enabling
 * and disabling an updater registers and unregisters it with the handler. Restoring a snapshot
 * restarts the animator and refreshes it with zero time.
 */
#include "entities/visuals/visual_updater.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/visuals/humanoid_visualization.h"
#include "entities/visuals/visual_updater_handler.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities::Visuals {

void AVisualUpdater::reflect(engine::TypeBuilder<AVisualUpdater>& t) {
  t.notAddable();
  Vt::Snapshots::snapshotProperty(
      t, "IsAnimating", [](AVisualUpdater& u) { return u.IsAnimating; },
      [](AVisualUpdater& u, bool v) { u.IsAnimating = v; });
}

Humanoid::PhysicsEntity_Humanoid* AVisualUpdater::humanoid() {
  if (!physicsEntity_Humanoid) physicsEntity_Humanoid = sceneObject().getComponentInParent<Humanoid::PhysicsEntity_Humanoid>(true);
  return physicsEntity_Humanoid.get();
}

HumanoidVisualization* AVisualUpdater::visualization() {
  if (!humanoidVisualization) humanoidVisualization = sceneObject().getComponentInParent<HumanoidVisualization>(true);
  return humanoidVisualization.get();
}

engine::AnimStateMachine* AVisualUpdater::findAnimator(engine::Ref<engine::AnimStateMachine>& cache,
                                                       engine::SceneObject* root) {
  if (cache) return cache.get();
  if (root) cache = root->getComponent<engine::AnimStateMachine>();
  if (!cache) {
    // The lookup is tried again on later calls while the cache is empty; only the message is held
    // back.
    if (!animatorMissingLogged_) engine::Log::error("Could not find Animator", this);
    animatorMissingLogged_ = true;
    return nullptr;
  }
  // Runs only when the lookup succeeds, so later calls keep a speed of 1 that the handler set for
  // free animation.
  cache->setSpeed(0.0f);
  return cache.get();
}

void AVisualUpdater::updateTransformAndAnimation(float deltaTime) {
  engine::AnimStateMachine* a = animator();
  if (!a || !a->enabled() || !a->sceneObject().activeInHierarchy() || !drawsCurrentSetup()) return;
  preAnimatorUpdate(deltaTime);
  // The speed is 1 only around this update; left at 1, the animator would also advance by itself
  // between passes.
  a->setSpeed(1.0f);
  a->update(deltaTime);
  a->setSpeed(0.0f);
}

void AVisualUpdater::resetAnimator() {
  engine::AnimStateMachine* a = animator();
  if (!a) return;
  engine::SceneObject& o = a->sceneObject();
  // The object ends up active even if it was inactive before.
  o.setActive(false);
  o.setActive(true);
  a->setSpeed(0.0f);
}

Vt::Snapshots::SnapshotCallback AVisualUpdater::afterRestoreSnapshot() const {
  // The callback keeps a plain pointer, so this updater must still exist when it runs.
  auto* self = const_cast<AVisualUpdater*>(this);
  return [self](int32_t) {
    self->resetAnimator();
    self->updateTransformAndAnimation(0.0f);
  };
}

engine::Routine AVisualUpdater::awakeEx() {
  HumanoidVisualization* vis = visualization();
  if (vis)
    co_yield WaitAll{InitializationBehaviour<>::awakeEx(), waitForServiceToAwake(vis)};
  else
    co_yield WaitAll{InitializationBehaviour<>::awakeEx()};
}

void AVisualUpdater::onEnableEx() {
  // Set even while no handler exists, because a handler enabled later registers the updaters that
  // have this flag.
  enabledEx_ = true;
  if (VisualUpdaterHandler::doesSingletonInstanceExist()) VisualUpdaterHandler::instance()->Register(this);
}

void AVisualUpdater::onDisableEx() {
  enabledEx_ = false;
  if (VisualUpdaterHandler::doesSingletonInstanceExist()) VisualUpdaterHandler::instance()->Unregister(this);
}

}  // namespace Morn::Entities::Visuals
