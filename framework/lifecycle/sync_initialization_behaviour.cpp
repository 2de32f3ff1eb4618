/*
 * Runs a restartable step in two forms, as a coroutine and as a cancellable task, once the
 * component's own start-up is done. In the coroutine form an outer routine, synchronize, starts
 * the step, polls it and translates its end into a SyncState; stopping clears both runners before
 * the state changes. The task form keeps the running step in syncTask_, which blocks a second
 * start and is what finished() waits on.
 */
#include "framework/lifecycle/sync_initialization_behaviour.h"

#include "engine/base/log.h"
#include "framework/routines/yield_extensions.h"

namespace Vt::Essentials {

// Searches from the back: removing A from A, B, A leaves A, B.
void SyncStateChangedList::remove(SyncStateChanged c) {
  for (auto i = items_.size(); i-- > 0;) {
    if (items_[i] == c) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void SyncStateChangedList::invoke(SyncState s) {
  if (items_.empty()) return;
  // Callbacks may add or remove entries while the list is being called. The copy keeps the
  // iteration valid; an entry removed during the round is still called in it.
  const std::vector<SyncStateChanged> copy = items_;
  for (const auto& c : copy) c(s);
}

// ---------------------------------------------------------------------------------------------

void SyncInitializationBehaviour::setSyncState(SyncState s) {
  if (s == state_) return;
  // Stored before the callbacks run, so they read the new state, and a start requested from one of
  // them is judged by it.
  state_ = s;
  setChanged();
  stateChanged_.invoke(s);
}

void SyncInitializationBehaviour::startSyncronization(SyncContainer container) {
  syncOnInitialized_.reset();
  if (IInitializingBehaviourExtensions::isInitialized(this)) {
    if (state_ == SyncState::Sync) {
      engine::Log::info("Already syncing!", this);
      return;
    }
    // Set before the routine starts: a callback that requests another start is turned away, and a
    // step that ends immediately is not overwritten with Sync afterwards.
    setSyncState(SyncState::Sync);
    InitializationBehaviour<>* owner =
        container.behaviour && container.behaviour->isAlive() ? container.behaviour : this;
    owner->startCoroutine(synchronize(container.mode), internalWaitForSyncCoroutine_);
    return;
  }
  syncOnInitialized_ = container;
  // One subscription serves all requests made during start-up. Two requests in that time lead to
  // one callback, which runs the second.
  if (!waitingForInitialized_) {
    waitingForInitialized_ = true;
    IInitializingBehaviourExtensions::whenInitialized(
        this, YieldCallback::member<&SyncInitializationBehaviour::onInitializedForSync>(this));
  }
}

void SyncInitializationBehaviour::onInitializedForSync(IYield*) {
  waitingForInitialized_ = false;
  if (!syncOnInitialized_) return;
  // A start-up that failed cannot run the step: the request is dropped.
  if (!IInitializingBehaviourExtensions::isInitialized(this)) {
    syncOnInitialized_.reset();
    return;
  }
  const SyncContainer c = *syncOnInitialized_;
  startSyncronization(c);
}

engine::Routine SyncInitializationBehaviour::synchronize(SyncMode mode) {
  startCoroutine(sync(mode), syncCoroutine_);
  while (syncCoroutine_ && syncCoroutine_->state() == YieldState::Yielding) co_yield nullptr;
  // Read before the handle is dropped. A missing runner counts as a success.
  const bool failed = syncCoroutine_ && syncCoroutine_->state() == YieldState::Error;
  syncCoroutine_.reset();
  // Keeps a reference to the runner executing this very routine while the member is emptied. Both
  // members must be free before the state changes, because a callback may start the next step at
  // once.
  auto outer = std::move(internalWaitForSyncCoroutine_);
  internalWaitForSyncCoroutine_.reset();
  setSyncState(failed ? SyncState::Error : SyncState::Done);
}

void SyncInitializationBehaviour::stopRunners() {
  if (!internalWaitForSyncCoroutine_) return;
  // The handle is moved out before stop(), so code reacting to the stop finds the member empty.
  // The outer routine is stopped too and never reports Done; the caller sets the final state.
  if (auto step = std::move(syncCoroutine_)) step->stop();
  syncCoroutine_.reset();
  if (auto outer = std::move(internalWaitForSyncCoroutine_)) outer->stop();
  internalWaitForSyncCoroutine_.reset();
}

void SyncInitializationBehaviour::interruptAndResetSyncronization() {
  stopRunners();
  setSyncState(SyncState::Unknown);
}

void SyncInitializationBehaviour::abortSyncronization() {
  stopRunners();
  setSyncState(SyncState::Error);
}

void SyncInitializationBehaviour::onDisableEx() {
  InitializationBehaviour<>::onDisableEx();
  // The disable stopped the runners hosted here; an outer routine that was among them can no
  // longer report the end, so the step is reset instead of staying in Sync for good.
  if (internalWaitForSyncCoroutine_ && internalWaitForSyncCoroutine_->state() != YieldState::Yielding) {
    syncCoroutine_.reset();
    internalWaitForSyncCoroutine_.reset();
    if (state_ == SyncState::Sync) setSyncState(SyncState::Unknown);
  }
}

// ---------------------------------------------------------------------------------------------

void SyncInitializationBehaviour_Async::setSyncState(SyncState s) {
  if (s == state_) return;
  state_ = s;
  setChanged();
  stateChanged_.invoke(s);
}

void SyncInitializationBehaviour_Async::startSyncronization() { engine::detach(startSyncronizationAsync(), this); }

engine::Task<void> SyncInitializationBehaviour_Async::startSyncronizationAsync() {
  // The component can be destroyed during any co_await, so its liveness is held separately and
  // checked before members are touched again.
  auto life = liveness();
  while (!IInitializingBehaviourExtensions::isInitialized(this)) {
    co_await engine::nextFrame();
    if (!life->alive) co_return;
  }
  // Several callers may have waited for the same start-up; the first to get here runs the step and
  // the others leave.
  if (syncTask_) co_return;
  setSyncState(SyncState::Sync);
  started_ = true;
  cancellationTokenSource_ = std::make_shared<engine::CancellationTokenSource>();
  auto task = std::make_shared<engine::Task<void>>(sync(cancellationTokenSource_->token()));
  // Stored before the await so that the step counts as running. The local pointer keeps the task
  // alive even if the component goes away.
  syncTask_ = task;
  std::exception_ptr error;
  try {
    co_await *task;
  } catch (...) {
    // Held back so that the cleanup below also runs after a failure, then rethrown.
    error = std::current_exception();
  }
  if (!life->alive) {
    if (error) std::rethrow_exception(error);
    co_return;
  }
  if (syncTask_ == task) syncTask_.reset();
  // Null after a success, which clears an earlier failure.
  lastStepError_ = error;
  if (error) std::rethrow_exception(error);
}

void SyncInitializationBehaviour_Async::abortSyncronization() {
  // This only signals the token. syncTask_ stays set until the step returns, and a new start is
  // refused until then.
  if (cancellationTokenSource_) cancellationTokenSource_->cancel();
  setSyncState(SyncState::Unknown);
}

// Waits first for a step to begin, then for it to end, and passes on its error. If the component
// is destroyed meanwhile, it completes without one.
engine::Task<void> SyncInitializationBehaviour_Async::finished() {
  auto life = liveness();
  while (life->alive && state_ == SyncState::Unknown) co_await engine::nextFrame();
  while (life->alive && syncTask_) co_await engine::nextFrame();
  if (life->alive && lastStepError_) std::rethrow_exception(lastStepError_);
}

}  // namespace Vt::Essentials
