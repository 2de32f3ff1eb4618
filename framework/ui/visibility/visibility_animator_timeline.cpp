/*
 * Plays a timeline as a visibility animation and ties its end to the player's stopped event.
 * onCreate finds and quiets the player, onEnableEx listens to it, and sync starts the reel and
 * waits while playing() holds. The stopped event leads through stoppedCallback to
 * animationFinished.
 */
#include "framework/ui/visibility/visibility_animator_timeline.h"

#include "engine/anim/timeline_player.h"
#include "engine/core/scene_object.h"

namespace Vt::Essentials {

void VisibilityAnimator_Timeline::reflect(engine::TypeBuilder<VisibilityAnimator_Timeline>& t) {
  t.field("reel", &VisibilityAnimator_Timeline::reel);
  t.field("evaluateLastFrameOnInterrupt", &VisibilityAnimator_Timeline::evaluateLastFrameOnInterrupt);
  t.field("evaluateLastFrameOnSkip", &VisibilityAnimator_Timeline::evaluateLastFrameOnSkip);
}

engine::TimelinePlayer* VisibilityAnimator_Timeline::reelDeck() const { return reelDeck_.get(); }

void VisibilityAnimator_Timeline::onCreate() {
  reelDeck_ = getComponent<engine::TimelinePlayer>();
  if (reelDeck_) {
    // The player must not start by itself; in this class only sync and tryEvaluateLastFrame start
    // it.
    reelDeck_->playOnCreate = false;
    reelDeck_->stop();
    reelDeck_->wrap = engine::TimelineWrap::None;
  }
  AVisibilityAnimator::onCreate();
}

void VisibilityAnimator_Timeline::onEnableEx() {
  if (reelDeck_ && !subscribed_) {
    reelDeck_->stopped.add(this, &VisibilityAnimator_Timeline::stoppedCallback);
    subscribed_ = true;
  }
  AVisibilityAnimator::onEnableEx();
}

void VisibilityAnimator_Timeline::onDisableEx() {
  if (reelDeck_) {
    // The listener goes before the stop, so a stop caused by disabling is not taken for a finished
    // animation.
    if (subscribed_) reelDeck_->stopped.remove(this, &VisibilityAnimator_Timeline::stoppedCallback);
    reelDeck_->stop();
  }
  subscribed_ = false;
  AVisibilityAnimator::onDisableEx();
}

engine::Routine VisibilityAnimator_Timeline::sync(SyncMode) {
  if (!reel || !reelDeck_) co_return;
  reelDeck_->setTimeline(reel);
  reelDeck_->setTime(0.0);
  reelDeck_->play();
  reelDeck_->evaluate();
  setPlaying(true);
  while (playing()) co_yield nullptr;
}

void VisibilityAnimator_Timeline::stoppedCallback(engine::TimelinePlayer& director) {
  if (&director == reelDeck_.get()) animationFinished();
}

void VisibilityAnimator_Timeline::skip() {
  AVisibilityAnimator::skip();
  if (evaluateLastFrameOnSkip) tryEvaluateLastFrame();
}

void VisibilityAnimator_Timeline::stopAnimation() {
  // playing() is read before the base class handles the stop; an idle animator is not forced to
  // its end pose.
  if (evaluateLastFrameOnInterrupt && playing()) tryEvaluateLastFrame();
  AVisibilityAnimator::stopAnimation();
}

void VisibilityAnimator_Timeline::tryEvaluateLastFrame() {
  if (!reelDeck_ || !reel) return;
  reelDeck_->setTimeline(reel);
  reelDeck_->play();
  // The duration is read after setTimeline, so it is that of this reel and not of one set earlier.
  reelDeck_->setTime(reelDeck_->duration());
  reelDeck_->pause();
  reelDeck_->requestEvaluate();
}

}  // namespace Vt::Essentials
