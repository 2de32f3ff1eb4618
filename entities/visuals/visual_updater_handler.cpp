/*
 * Sums the time of the physics steps and hands it to the registered updaters once per frame. The
 * stepper's state changes choose the mode: free animation while stopped, simulated time during a
 * run, and one last update after a pause. The list holds plain pointers, which updaters take out
 * again when they are disabled.
 */
#include "entities/visuals/visual_updater_handler.h"

#include <algorithm>

#include "engine/scene/instantiate.h"
#include "entities/visuals/visual_updater.h"

namespace Morn::Entities::Visuals {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

void VisualUpdaterHandler::Register(AVisualUpdater* updater) {
  // An updater can arrive twice, from its own enabling and from the search in onEnableEx; a second
  // entry would advance its model twice per frame.
  if (updater && std::find(visualUpdaters_.begin(), visualUpdaters_.end(), updater) == visualUpdaters_.end())
    visualUpdaters_.push_back(updater);
}

void VisualUpdaterHandler::Unregister(AVisualUpdater* updater) {
  visualUpdaters_.erase(std::remove(visualUpdaters_.begin(), visualUpdaters_.end(), updater), visualUpdaters_.end());
}

void VisualUpdaterHandler::updateFrame() {
  // The stepper may come up after this service.
  if (!subscribed_ && isActiveAndEnabled() && PhysicsStepper::doesSingletonInstanceExist()) {
    PhysicsStepper::instance()->SimulationStateChanged.add(this, &VisualUpdaterHandler::onSimulationStateChanged);
    subscribed_ = true;
  }
  // The speed is set every frame, which also covers updaters that registered late or were just
  // reset.
  if (animateInBuildAndTacticMode) {
    for (AVisualUpdater* u : visualUpdaters_)
      if (engine::AnimStateMachine* a = u->animator()) a->setSpeed(1.0f);
    return;
  }
  for (AVisualUpdater* u : visualUpdaters_) {
    if (!u->IsAnimating && !u->IsPauseUpdatePending) continue;
    u->IsPauseUpdatePending = false;
    // With three steps of 0.02 since the last frame, each updater gets 0.06; with no step it gets
    // 0 and is still placed.
    u->updateTransformAndAnimation(accumulatedTime);
  }
  // Cleared after the loop so that all updaters see the same sum, and also when they were skipped,
  // so no time piles up during a pause.
  accumulatedTime = 0.0f;
}

void VisualUpdaterHandler::onSimulationStateChanged(SimulationState state) {
  switch (state) {
    case SimulationState::Stopped:
      for (AVisualUpdater* u : visualUpdaters_) {
        u->IsAnimating = false;
        u->resetAnimator();
      }
      // From the next frame on, updateFrame raises the speed that resetAnimator has just set to 0.
      animateInBuildAndTacticMode = true;
      break;
    case SimulationState::Started:
      animateInBuildAndTacticMode = false;
      for (AVisualUpdater* u : visualUpdaters_) u->IsAnimating = true;
      break;
    case SimulationState::Paused:
      for (AVisualUpdater* u : visualUpdaters_) {
        u->IsAnimating = false;
        // Lets one more pass through, so the model shows the steps taken since the last frame
        // before it stands still.
        u->IsPauseUpdatePending = true;
      }
      break;
    case SimulationState::Resumed:
    case SimulationState::Restarted:
      for (AVisualUpdater* u : visualUpdaters_) u->IsAnimating = true;
      break;
    case SimulationState::RestartRequest:
      for (AVisualUpdater* u : visualUpdaters_) u->IsAnimating = false;
      break;
    case SimulationState::Invalid:
    case SimulationState::PreInitialize:
      break;
  }
}

void VisualUpdaterHandler::onEnableEx() {
  APhysicsComponentsHandler::onEnableEx();
  // Updaters that started before this service.
  for (AVisualUpdater* u : engine::findObjectsOfType<AVisualUpdater>())
    if (u->isEnabledEx()) Register(u);
  if (PhysicsStepper::doesSingletonInstanceExist()) {
    PhysicsStepper::instance()->SimulationStateChanged.add(this, &VisualUpdaterHandler::onSimulationStateChanged);
    subscribed_ = true;
  }
}

void VisualUpdaterHandler::onDisableEx() {
  APhysicsComponentsHandler::onDisableEx();
  if (subscribed_ && PhysicsStepper::doesSingletonInstanceExist())
    PhysicsStepper::instance()->SimulationStateChanged.remove(this, &VisualUpdaterHandler::onSimulationStateChanged);
  // Cleared so that updateFrame or the next enabling can subscribe again.
  subscribed_ = false;
}

}  // namespace Morn::Entities::Visuals
