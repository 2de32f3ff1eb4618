/*
 * Ties an operation's completion event to a coroutine or plain callback through a small block
 * shared by the awaiter and its copies.
 */
#include "core/app/host_web_request_awaiter.h"

namespace Vt::Essentials {

HostWebRequestAwaiter::HostWebRequestAwaiter(std::shared_ptr<engine::AsyncOperation> operation)
    : operation_(std::move(operation)) {
  if (!operation_ || operation_->isDone()) return;
  // The listener holds the block weakly, so once the last awaiter sharing it is gone, completion
  // resumes nothing.
  std::weak_ptr<Shared> weak = shared_;
  operation_->completed.add([weak](engine::AsyncOperation&) {
    if (auto s = weak.lock())
      if (s->continuation) s->continuation();
  });
}

void HostWebRequestAwaiter::onCompleted(std::function<void()> continuation) {
  shared_->continuation = std::move(continuation);
}

void HostWebRequestAwaiter::await_suspend(std::coroutine_handle<> h) {
  onCompleted([h] { h.resume(); });
}

}  // namespace Vt::Essentials
