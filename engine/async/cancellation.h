// Cooperative cancellation: a source that cancels once, and tokens that code checks or
// registers callbacks with. Thread-safe.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

namespace detail {
struct CancellationState;
}

class CancellationToken;

// Returned by registerCallback; dispose() takes the callback back (idempotent).
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  void dispose();

 private:
  friend class CancellationToken;
  CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}
  std::weak_ptr<detail::CancellationState> state_;
  std::uint64_t id_ = 0;
};

class CancellationToken {
 public:
  // A token that is never cancelled.
  CancellationToken() = default;

  bool isCancellationRequested() const;
  bool canBeCanceled() const { return state_ != nullptr; }
  // Throws OperationCanceledError when cancelled.
  void throwIfCancellationRequested() const;
  // Runs fn on cancellation (on the cancelling thread), or at once when already cancelled.
  CancellationRegistration registerCallback(std::function<void()> fn) const;

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::CancellationState> state_;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource();
  // Cancels once; callbacks run newest first. The first exception of a callback is
  // rethrown after all of them have run.
  void cancel();
  bool isCancellationRequested() const;
  CancellationToken token() const;

 private:
  std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace engine
