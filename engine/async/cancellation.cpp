/*
 * Source and tokens share one state through shared pointers, while a registration holds it weakly
 * and so doesn't keep it alive. A flag in that state turns true once and never back. Callbacks run
 * outside the mutex, so they may use the same token or source without deadlocking.
 */
#include "engine/async/cancellation.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/exceptions.h"

namespace engine {
namespace detail {

struct CancellationState {
  std::mutex mutex;
  std::atomic<bool> cancelled{false};
  std::uint64_t nextId = 0;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};

}  // namespace detail

void CancellationRegistration::dispose() {
  auto state = state_.lock();
  state_.reset();
  if (!state) return;
  std::lock_guard lock(state->mutex);
  auto& cbs = state->callbacks;
  for (auto it = cbs.begin(); it != cbs.end(); ++it) {
    // No match is normal: the callback was already taken out by cancel().
    if (it->first == id_) {
      cbs.erase(it);
      break;
    }
  }
}

bool CancellationToken::isCancellationRequested() const {
  return state_ && state_->cancelled.load(std::memory_order_acquire);
}

void CancellationToken::throwIfCancellationRequested() const {
  if (isCancellationRequested()) throw OperationCanceledError("The operation was canceled.");
}

CancellationRegistration CancellationToken::registerCallback(std::function<void()> fn) const {
  if (!state_ || !fn) return {};
  {
    std::lock_guard lock(state_->mutex);
    // cancel() sets the flag under this same mutex, so a callback is either stored in time for its
    // swap or runs below, never lost between the two.
    if (!state_->cancelled.load(std::memory_order_acquire)) {
      const auto id = ++state_->nextId;
      state_->callbacks.emplace_back(id, std::move(fn));
      return CancellationRegistration(state_, id);
    }
  }
  fn();
  return {};
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

void CancellationTokenSource::cancel() {
  std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled.exchange(true, std::memory_order_acq_rel)) return;
    // Taking the list out means dispose() no longer stops a callback once cancellation has begun.
    callbacks.swap(state_->callbacks);
  }
  std::exception_ptr first;
  for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) {
    try {
      it->second();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

bool CancellationTokenSource::isCancellationRequested() const {
  return state_->cancelled.load(std::memory_order_acquire);
}

CancellationToken CancellationTokenSource::token() const { return CancellationToken(state_); }

}  // namespace engine
