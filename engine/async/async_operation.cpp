/*
 * Completes an operation once: complete() sets the done flag before calling handlers, so one added
 * from inside a handler runs at once.
 */
#include "engine/async/async_operation.h"

#include "engine/base/log.h"

namespace engine {

EventToken AsyncOperation::CompletedEvent::add(std::function<void(AsyncOperation&)> fn) {
  if (!fn) return {};
  if (owner_->isDone()) {
    fn(*owner_);
    return {};
  }
  return event_.add(std::move(fn));
}

void AsyncOperation::setProgress(float value) {
  if (isDone()) return;
  progress_.store(value, std::memory_order_relaxed);
}

void AsyncOperation::complete() {
  if (done_.exchange(true, std::memory_order_acq_rel)) return;
  progress_.store(1.0f, std::memory_order_relaxed);
  // Moving the list out first means the handlers are released after this single round.
  auto handlers = std::move(completed.event_);
  completed.event_.clear();
  handlers.invokeEach([](std::exception_ptr e) { Log::exception(e); }, *this);
}

}  // namespace engine
