/*
 * Runs one animation as a sync step and requests a high frame rate while it plays. In the generic
 * kind, sync marks the animator as playing, lets startSync fire the trigger and yields once per
 * frame until the flag falls. The clip's end message leads to animationFinished, which lowers the
 * flag and runs the one-shot handlers; stopping, disabling and destroying lower it as well.
 */
#include "framework/ui/visibility/visibility_animator.h"

#include "engine/anim/anim_state_machine.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "framework/ui/visibility/app_service_hooks.h"

namespace Vt::Essentials {

void AVisibilityAnimator::reflect(engine::TypeBuilder<AVisibilityAnimator>& t) {
  t.field("delay", &AVisibilityAnimator::delay);
}

void AVisibilityAnimator::setPlaying(bool playing) {
  // Keeps the begin and end requests paired: without it, two calls with true would begin twice but
  // end once.
  if (playing_ == playing) return;
  playing_ = playing;
  if (playing) {
    if (VisibilityAppHooks::beginRequestHighFPS) VisibilityAppHooks::beginRequestHighFPS();
  } else {
    if (VisibilityAppHooks::endRequestHighFPS) VisibilityAppHooks::endRequestHighFPS();
  }
}

void AVisibilityAnimator::startAnimation() { startSyncronization(SyncMode::Auto, nullptr); }

void AVisibilityAnimator::stopAnimation() {
  setPlaying(false);
  interruptAndResetSyncronization();
  onNextAnimationEnded_.clear();
}

void AVisibilityAnimator::animationFinished() {
  setPlaying(false);
  // Handlers added while these run wait for the next end.
  std::vector<std::function<void()>> handlers = std::move(onNextAnimationEnded_);
  // A moved-from vector is valid but not guaranteed to be empty, so it is cleared before handlers
  // can add to it.
  onNextAnimationEnded_.clear();
  for (auto& h : handlers) {
    // Caught per handler, so one that throws does not keep the rest from running.
    try {
      h();
    } catch (...) {
      engine::Log::exception(std::current_exception(), this);
    }
  }
}

void AVisibilityAnimator::onEnableEx() {
  SyncInitializationBehaviour::onEnableEx();
  if (playing_) setPlaying(false);
  interruptAndResetSyncronization();
}

void AVisibilityAnimator::onDisableEx() {
  SyncInitializationBehaviour::onDisableEx();
  interruptAndResetSyncronization();
  // Unlike stopAnimation, disabling calls the end handlers, so a visibility waiting for a vanish
  // animation to end can still switch its children off.
  animationFinished();
}

void AVisibilityAnimator::onDestroyEx() {
  // A destroyed animator must not keep the high frame rate requested.
  setPlaying(false);
  SyncInitializationBehaviour::onDestroyEx();
}

engine::AnimStateMachine* AVisibilityAnimator_Generic::animator() const { return animator_.get(); }

engine::Routine AVisibilityAnimator_Generic::awakeEx() {
  co_yield AVisibilityAnimator::awakeEx();
  // Stays empty if the object has no state machine; sync then warns and ends the step.
  animator_ = getComponent<engine::AnimStateMachine>();
}

engine::Routine AVisibilityAnimator_Generic::sync(SyncMode) {
  if (!controller) co_return;
  if (!animator_) {
    engine::Log::warning("[" + type().shortName + "] No animation state machine on " + sceneObject().name() +
                             "; the animation is skipped.",
                         this);
    co_return;
  }
  if (animator_->controller() != controller) animator_->setController(controller);
  // The flag must be up before startSync: firing the trigger advances the state machine, and an
  // end reported during that call would otherwise be overwritten, leaving the loop below waiting.
  if (!playing()) setPlaying(true);
  startSync();
  while (playing()) co_yield nullptr;
}

void AVisibilityAnimator_Generic::fireTrigger(const char* trigger) {
  if (!animator_) return;
  animator_->resetTrigger(trigger);
  animator_->setTrigger(trigger);
  animator_->update(0.0f);
}

void AVisibilityAnimator_Generic::reflect(engine::TypeBuilder<AVisibilityAnimator_Generic>& t) {
  t.field("controller", &AVisibilityAnimator_Generic::controller);
}

void EmergeVisibilityAnimator::reflect(engine::TypeBuilder<EmergeVisibilityAnimator>& t) {
  // The clip's end event finds the method by this string. If the two names differ, the end is not
  // reported and sync keeps yielding until the animator is stopped or disabled.
  t.message("EmergeAnimationFinished", &EmergeVisibilityAnimator::emergeAnimationFinished);
}

void VanishVisibilityAnimator::reflect(engine::TypeBuilder<VanishVisibilityAnimator>& t) {
  // The handler added by hideCo depends on this message: without it the children stay active after
  // the clip has ended.
  t.message("VanishAnimationFinished", &VanishVisibilityAnimator::vanishAnimationFinished);
}

}  // namespace Vt::Essentials
