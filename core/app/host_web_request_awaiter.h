// Lets asynchronous code wait for one of the engine's asynchronous operations (web requests).
#pragma once
#include <coroutine>
#include <functional>
#include <memory>

#include "engine/async/async_operation.h"

namespace Vt::Essentials {

class HostWebRequestAwaiter {
 public:
  explicit HostWebRequestAwaiter(std::shared_ptr<engine::AsyncOperation> operation);

  bool isCompleted() const { return operation_ && operation_->isDone(); }
  // The operation itself carries the outcome.
  void getResult() const {}
  // Replaces an earlier continuation.
  void onCompleted(std::function<void()> continuation);

  bool await_ready() const { return isCompleted(); }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const {}

 private:
  struct Shared {
    std::function<void()> continuation;
  };
  std::shared_ptr<engine::AsyncOperation> operation_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

namespace ExtensionMethods {
// `co_await getAwaiter(request)` waits for a web request to finish.
[[nodiscard]] inline HostWebRequestAwaiter getAwaiter(std::shared_ptr<engine::AsyncOperation> operation) {
  return HostWebRequestAwaiter(std::move(operation));
}
}  // namespace ExtensionMethods

}  // namespace Vt::Essentials
