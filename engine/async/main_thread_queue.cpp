/*
 * Collects work from any thread and runs it in batches on the thread that calls drain(). A batch
 * holds posted items first, then items deferred from earlier frames, then due timers. Work queued
 * by a running item lands in the waiting lists and so waits for a later drain.
 */
#include "engine/async/main_thread_queue.h"

#include <algorithm>
#include <exception>

#include "engine/base/log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::main() {
  static MainThreadQueue instance;
  return instance;
}

void MainThreadQueue::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(fn));
}

void MainThreadQueue::postNextFrame(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  // The stamp is the current frame; drain() runs the item once frame_ is greater.
  nextFrame_.push_back(Deferred{frame_, std::move(fn)});
}

MainThreadQueue::TimerId MainThreadQueue::postAtRealTime(double dueRealTime, std::function<void()> fn) {
  if (!fn) return 0;
  std::lock_guard lock(mutex_);
  Timer t{dueRealTime, ++nextTimer_, std::move(fn)};
  // upper_bound places a new timer after those with the same due time: with 2.0 and 5.0 queued,
  // another 5.0 goes last, so equal timers run in the order they were added.
  auto at = std::upper_bound(timers_.begin(), timers_.end(), t.due,
                             [](double due, const Timer& other) { return due < other.due; });
  const TimerId id = t.id;
  timers_.insert(at, std::move(t));
  return id;
}

bool MainThreadQueue::cancelTimer(TimerId id) {
  std::function<void()> dropped;  // destroyed outside the lock
  std::lock_guard lock(mutex_);
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->id == id) {
      dropped = std::move(it->fn);
      timers_.erase(it);
      return true;
    }
  }
  return false;
}

void MainThreadQueue::beginFrame(double realTime) {
  std::lock_guard lock(mutex_);
  now_ = realTime;
  ++frame_;
  drainedThisFrame_ = false;
}

void MainThreadQueue::drain(double realTime) {
  {
    std::lock_guard lock(mutex_);
    if (draining_) return;  // a drain from inside an item would reorder the queue
    draining_ = true;
    now_ = realTime;
    // Without a beginFrame() since the last drain, the drain itself counts as a new frame;
    // otherwise deferred items would never become due. An item stamped 5 then runs at frame 6.
    if (drainedThisFrame_) ++frame_;
    drainedThisFrame_ = true;
    running_.swap(posted_);
    // Deferred items are stamped in order, so the due ones form a prefix.
    std::size_t due = 0;
    while (due < nextFrame_.size() && nextFrame_[due].frame < frame_) {
      running_.push_back(std::move(nextFrame_[due].fn));
      ++due;
    }
    nextFrame_.erase(nextFrame_.begin(), nextFrame_.begin() + static_cast<std::ptrdiff_t>(due));
    // Timers due now; ones added by the items below wait for the next drain anyway,
    // since they are not in this batch.
    std::size_t n = 0;
    while (n < timers_.size() && timers_[n].due <= realTime) ++n;
    for (std::size_t i = 0; i < n; ++i) dueTimers_.push_back(std::move(timers_[i]));
    timers_.erase(timers_.begin(), timers_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  auto runGuarded = [](std::function<void()>& fn) {
    try {
      fn();
    } catch (...) {
      Log::exception(std::current_exception());
    }
    // Clearing each function here frees its captures right after it ran, while the mutex is not
    // held.
    fn = nullptr;
  };
  // The batch is read without the lock; draining_ keeps a nested drain() and reset() from changing
  // running_ meanwhile.
  for (auto& fn : running_) runGuarded(fn);
  for (auto& t : dueTimers_) runGuarded(t.fn);
  std::lock_guard lock(mutex_);
  running_.clear();
  dueTimers_.clear();
  draining_ = false;
}

double MainThreadQueue::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::size_t MainThreadQueue::pendingCount() const {
  std::lock_guard lock(mutex_);
  return posted_.size() + nextFrame_.size() + timers_.size();
}

void MainThreadQueue::reset() {
  // Declared before the lock, these are destroyed after it is released, so a captured object's
  // destructor may call back into the queue.
  std::vector<std::function<void()>> a, b;
  std::vector<Deferred> c;
  std::vector<Timer> d;
  std::lock_guard lock(mutex_);
  a.swap(posted_);
  if (!draining_) b.swap(running_);
  c.swap(nextFrame_);
  d.swap(timers_);
  now_ = 0.0;
  frame_ = 0;
  drainedThisFrame_ = true;
}

}  // namespace engine
