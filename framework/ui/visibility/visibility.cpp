/*
 * Applies show and hide requests to the direct children, at once or through a coroutine.
 * setVisible inverts the request, drops repeats and records the target in `isVisible_`; with
 * animators or services configured, setVisibleCo then runs showCo or hideCo, which wait for the
 * services, the animator's start-up and its delay, in that order. Because `isVisible_` holds the
 * target and not the children's present state, setChildrenActive can compare against it and ignore
 * steps of an outdated request. Disabling stops the coroutine and clears the target.
 */
#include "framework/ui/visibility/visibility.h"

#include "engine/base/exceptions.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "framework/lifecycle/initializer.h"
#include "framework/ui/visibility/visibility_animator.h"

namespace Vt::Essentials {

Visibility<>::Visibility(const Visibility& o)
    : InitializationBehaviour<>(o),
      servicesToWaitForBeforeEmerging(o.servicesToWaitForBeforeEmerging),
      emergeAnimation(o.emergeAnimation),
      servicesToWaitForBeforeVanishing(o.servicesToWaitForBeforeVanishing),
      vanishAnimation(o.vanishAnimation),
      skipFirstFrameEmergeAnimation(o.skipFirstFrameEmergeAnimation),
      skipFirstFrameVanishAnimation(o.skipFirstFrameVanishAnimation),
      invert(o.invert),
      childrenActiveByDefault(o.childrenActiveByDefault) {}

void Visibility<>::reflect(engine::TypeBuilder<Visibility<>>& t) {
  t.field("servicesToWaitForBeforeEmerging", &Visibility<>::servicesToWaitForBeforeEmerging);
  t.field("emergeAnimation", &Visibility<>::emergeAnimation);
  t.field("servicesToWaitForBeforeVanishing", &Visibility<>::servicesToWaitForBeforeVanishing);
  t.field("vanishAnimation", &Visibility<>::vanishAnimation);
  t.field("skipFirstFrameEmergeAnimation", &Visibility<>::skipFirstFrameEmergeAnimation);
  t.field("skipFirstFrameVanishAnimation", &Visibility<>::skipFirstFrameVanishAnimation);
  t.field("invert", &Visibility<>::invert);
  t.field("childrenActiveByDefault", &Visibility<>::childrenActiveByDefault);
}

void Visibility<>::onCreate() {
  // Forced because `isVisible_` is still empty here and an unforced call would return without
  // touching the children.
  if (enabled()) setChildrenActive(childrenActiveByDefault, true);
  InitializationBehaviour<>::onCreate();
}

void Visibility<>::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // Remembers the frame of enabling; setVisibleCo compares it with the current frame to decide
  // whether the first-frame skip options apply.
  skipAnimationsFrame_ = engine::Time::frameCount();
}

void Visibility<>::onDisableEx() {
  stopVisibilityCoroutine();
  // With the target forgotten, the first request after enabling is applied even if it equals the
  // last one before disabling.
  isVisible_.reset();
  InitializationBehaviour<>::onDisableEx();
}

bool Visibility<>::isVisibilityRoutineRunning() const {
  // A handle alone is not enough: a routine that has finished may still be held, so its state is
  // checked too.
  return visibilityCoroutine_ && visibilityCoroutine_->state() == YieldState::Yielding;
}

void Visibility<>::setChildrenActive(bool isActive, bool force) {
  // Unforced calls act only if they agree with the current target. A late hide arriving after a
  // new show request finds `isVisible_` true and `isActive` false and does nothing; with no target
  // it does nothing either.
  if (!force && (!isVisible_.has_value() || *isVisible_ != isActive)) return;
  // The count is re-read each step: a child's activation may change the hierarchy.
  engine::Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i) {
    engine::SceneObject& child = t.child(i).sceneObject();
    if (!child.isAlive()) continue;
    child.setActive(isActive);
  }
}

void Visibility<>::setVisible(std::optional<bool> requested, bool forceSet) {
  if (!isAlive() || isDestroying()) return;
  if (!requested.has_value()) throw engine::InvalidOperationError("Nullable object must have a value.");
  // With `invert` set, a request of true gives true != true, which is false, so the children are
  // hidden.
  const bool visible = *requested != invert;
  // An inactive object gets its children switched directly, without waits or animation. The target
  // is not recorded on this path, which is why the call must be forced.
  if (!sceneObject().activeInHierarchy()) {
    setChildrenActive(visible, true);
    return;
  }
  // An empty `isVisible_` equals neither true nor false, so the first request passes. `forceSet`
  // repeats a request that is already applied.
  if (isVisible_ == visible && !forceSet) return;
  // The old routine is stopped before the new target is recorded, so that it cannot carry on under
  // a target it was not started for.
  stopVisibilityCoroutine();
  isVisible_ = visible;
  if (!emergeAnimation && !vanishAnimation && servicesToWaitForBeforeEmerging.empty() &&
      servicesToWaitForBeforeVanishing.empty()) {
    setChildrenActive(visible);
  } else {
    startCoroutine(setVisibleCo(visible), visibilityCoroutine_);
  }
  // Reported as soon as the target is set; the children may still be waiting for a service, a
  // delay or an animation.
  setChanged();
}

void Visibility<>::stopVisibilityCoroutine() {
  if (!visibilityCoroutine_) return;
  // The member is emptied before stop() runs, so code reached from there finds no current routine
  // to stop a second time.
  CoroutineEx::Ptr running = std::move(visibilityCoroutine_);
  visibilityCoroutine_.reset();
  running->stop();
}

engine::Routine Visibility<>::waitForRealSeconds(float time) {
  // Written as a negated comparison so that NaN also ends the wait at once.
  if (!(time > 0.0f)) co_return;
  const float start = engine::Time::realtimeSinceStartup();
  while (engine::Time::realtimeSinceStartup() < start + time) co_yield nullptr;
}

void Visibility<>::stopIfStarted(const engine::Ref<AVisibilityAnimator>& animator) {
  if (animator && IInitializingBehaviourExtensions::isInitialized(animator.get())) animator->stopAnimation();
}

engine::Routine Visibility<>::awaitAnimator(engine::Ref<AVisibilityAnimator> animator) {
  if (!animator) co_return;
  if (!IInitializingBehaviourExtensions::isInitialized(animator.get())) Initializer::startInitialization(animator.get());
  // Checked once per frame; an animator destroyed meanwhile ends the wait (the caller checks).
  while (animator && !IInitializingBehaviourExtensions::isInitialized(animator.get())) co_yield nullptr;
}

engine::Routine Visibility<>::setVisibleCo(bool visible) {
  // In the frame of enabling, the skip options bypass the service waits and the delay as well as
  // the animation.
  if (engine::Time::frameCount() == skipAnimationsFrame_) {
    if (visible && skipFirstFrameEmergeAnimation) {
      if (emergeAnimation) emergeAnimation->skip();
      setChildrenActive(true);
      co_return;
    }
    if (!visible && skipFirstFrameVanishAnimation) {
      if (vanishAnimation) vanishAnimation->skip();
      setChildrenActive(false);
      co_return;
    }
  }
  if (visible)
    co_yield showCo();
  else
    co_yield hideCo();
}

engine::Routine Visibility<>::showCo() {
  // A local copy keeps the routine on one animator even if the field is reassigned while it waits.
  engine::Ref<AVisibilityAnimator> emerge = emergeAnimation;
  const bool waitList = !servicesToWaitForBeforeEmerging.empty();
  // Nothing shows while waiting.
  if (waitList || (emerge && emerge->delay > 0.0f)) setChildrenActive(false, true);
  if (waitList) co_yield yieldForSyncServicesToFinish(servicesToWaitForBeforeEmerging);
  // An animator destroyed while waited for counts as none.
  if (emerge) co_yield awaitAnimator(emerge);
  if (emerge) co_yield delayer(emerge->delay);
  if (emerge) {
    if (emerge->syncState() == SyncState::Sync) co_return;
    // Stopping the vanish animator also drops its end handlers, so an unfinished hide cannot
    // switch the children off later.
    stopIfStarted(vanishAnimation);
    emerge->startAnimation();
    setChildrenActive(true);
    co_return;
  }
  stopIfStarted(vanishAnimation);
  setChildrenActive(true);
}

engine::Routine Visibility<>::hideCo() {
  engine::Ref<AVisibilityAnimator> vanish = vanishAnimation;
  if (!servicesToWaitForBeforeVanishing.empty()) co_yield yieldForSyncServicesToFinish(servicesToWaitForBeforeVanishing);
  if (vanish) co_yield awaitAnimator(vanish);
  if (vanish) co_yield delayer(vanish->delay);
  if (vanish) {
    if (vanish->syncState() == SyncState::Sync) co_return;
    stopIfStarted(emergeAnimation);
    // The children stay until the vanish animation ends; a later request makes this a no-op.
    std::shared_ptr<const engine::Liveness> life = liveness();
    // Registered before the start so that an animation ending immediately is not missed. The
    // animator may outlive this object, so the handler checks the captured liveness before it
    // touches `this`.
    vanish->addOnNextAnimationEnded([this, life] {
      if (life->alive) setChildrenActive(false);
    });
    vanish->startAnimation();
    co_return;
  }
  stopIfStarted(emergeAnimation);
  setChildrenActive(false);
}

engine::Routine Visibility<>::yieldForSyncServicesToFinish(std::vector<SyncIniResetSruct> toWait) {
  // Every reset happens before anything is started or awaited.
  if (isVisible_.has_value()) {
    // setVisible has already stored the new target, so true selects the emerging list and false
    // the vanishing one.
    for (auto& entry : *isVisible_ ? servicesToWaitForBeforeEmerging : servicesToWaitForBeforeVanishing) {
      if (entry.behaviour && entry.behaviour->isEnabled() && entry.resetAndStart)
        entry.behaviour->interruptAndResetSyncronization();
    }
  }
  // `toWait` is a copy, so changes to the configured list during the waits do not disturb the
  // loop. Services are handled one after another: the second is started only once the wait for the
  // first is over. Without `resetAndStart` an entry is only waited for.
  for (auto& entry : toWait) {
    if (entry.behaviour && entry.behaviour->isEnabled() && entry.resetAndStart)
      entry.behaviour->startSyncronization(SyncMode::Auto, this);
    co_yield waitForServiceSync(entry.behaviour.get());
  }
}

}  // namespace Vt::Essentials
