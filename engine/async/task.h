// Hot asynchronous methods (C# tasks): a Task coroutine runs at once up to its first
// unfinished co_await; its one continuation runs on the main thread.
#pragma once
#include <atomic>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/async_operation.h"
#include "engine/async/cancellation.h"
#include "engine/async/task_frames.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace engine {

class Object;
template <class T = void>
class Task;

namespace detail {

struct NoValue {};

bool onMainThread();
// Inline when called on the main thread, else posted to the main-thread queue. An exception
// of fn is logged.
void runOnMainThread(std::function<void()> fn);

struct TaskStateBase {
  mutable std::mutex mutex;
  bool done = false;
  std::exception_ptr error;
  std::function<void()> continuation;

  bool isDone() const {
    std::lock_guard lock(mutex);
    return done;
  }
  bool isFaulted() const {
    std::lock_guard lock(mutex);
    return done && error != nullptr;
  }
  std::exception_ptr exception() const {
    std::lock_guard lock(mutex);
    return done ? error : nullptr;
  }
  // Stores the one continuation; false when the task has already completed (the caller
  // goes on by itself).
  bool setContinuation(std::function<void()> fn) {
    std::lock_guard lock(mutex);
    if (done) return false;
    if (continuation) throw InvalidOperationError("A task supports only one continuation.");
    continuation = std::move(fn);
    return true;
  }
  // Forgets a continuation that will never be wanted (its waiting frame is going away).
  void dropContinuation() {
    std::function<void()> dropped;  // destroyed outside the lock
    std::lock_guard lock(mutex);
    if (!done) dropped = std::move(continuation);
    continuation = nullptr;
  }
  // Runs fn now when completed, else as the continuation.
  void whenDone(std::function<void()> fn) {
    if (!setContinuation(fn)) runOnMainThread(std::move(fn));
  }
  // Marks completion; the result must have been stored under the lock or before the call.
  void finish() {
    std::function<void()> next;
    {
      std::lock_guard lock(mutex);
      done = true;
      next = std::move(continuation);
      continuation = nullptr;
    }
    if (next) runOnMainThread(std::move(next));
  }
  bool tryFail(std::exception_ptr e) {
    {
      std::lock_guard lock(mutex);
      if (done || failing) return false;
      failing = true;
      error = std::move(e);
    }
    finish();
    return true;
  }
  void checkReadable() const {
    if (!done) throw InvalidOperationError("The task has not completed yet.");
    if (error) std::rethrow_exception(error);
  }

 protected:
  bool failing = false;  // a result or error is being stored
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;

  template <class U>
  bool trySetResult(U&& v) {
    {
      std::lock_guard lock(mutex);
      if (done || failing) return false;
      failing = true;
      value.emplace(std::forward<U>(v));
    }
    finish();
    return true;
  }
  T get() {
    std::lock_guard lock(mutex);
    checkReadable();
    if constexpr (std::is_copy_constructible_v<T>)
      return *value;
    else
      return std::move(*value);
  }
};

template <>
struct TaskState<void> : TaskStateBase {
  bool trySetResult() {
    {
      std::lock_guard lock(mutex);
      if (done || failing) return false;
      failing = true;
    }
    finish();
    return true;
  }
  void get() {
    std::lock_guard lock(mutex);
    checkReadable();
  }
};

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> state;
  bool waiting = false;

  // A frame destroyed while it waits takes its continuation back, so a later completion
  // does not resume a freed frame.
  ~TaskAwaiter() {
    if (waiting && state) state->dropContinuation();
  }
  bool await_ready() const { return !state || state->isDone(); }
  bool await_suspend(std::coroutine_handle<> h) {
    waiting = state->setContinuation([h] { h.resume(); });
    return waiting;
  }
  T await_resume() {
    if (!state) throw InvalidOperationError("Awaiting a task that was never started.");
    return state->get();
  }
};

template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  TaskFrameLink frameLink;

  TaskPromiseBase() = default;
  TaskPromiseBase(const TaskPromiseBase&) = delete;
  TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
  // A frame destroyed before it finished still holds its state: nobody is told, and the
  // state lets go of its continuation (a detached task's continuation holds the state itself).
  ~TaskPromiseBase() {
    unlistTaskFrame(frameLink);
    if (state) state->dropContinuation();
  }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
      // The frame goes first; the state (kept by every Task handle) carries the result.
      auto st = std::move(h.promise().state);
      h.destroy();
      st->finish();
    }
    void await_resume() const noexcept {}
  };

  std::suspend_never initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->error = std::current_exception(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& v) {
    this->state->value.emplace(std::forward<U>(v));
  }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  Task<void> get_return_object();
  void return_void() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using State = detail::TaskState<T>;

  Task() = default;
  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  // True once finished, with a result or an exception.
  bool isCompleted() const { return state_ && state_->isDone(); }
  bool isFaulted() const { return state_ && state_->isFaulted(); }
  std::exception_ptr exception() const { return state_ ? state_->exception() : nullptr; }
  // The result, or the stored exception rethrown; InvalidOperationError before completion.
  T result() const {
    if (!state_) throw InvalidOperationError("The task was never started.");
    return state_->get();
  }

  // The task's one continuation (runs at once, on the main thread, when already completed).
  void onCompleted(std::function<void()> fn) const {
    if (!state_) throw InvalidOperationError("The task was never started.");
    state_->whenDone(std::move(fn));
  }

  static Task fromResult(std::conditional_t<std::is_void_v<T>, detail::NoValue, T> value)
    requires(!std::is_void_v<T>)
  {
    auto st = std::make_shared<State>();
    st->trySetResult(std::move(value));
    return Task(std::move(st));
  }
  static Task completed()
    requires std::is_void_v<T>
  {
    auto st = std::make_shared<State>();
    st->trySetResult();
    return Task(std::move(st));
  }
  static Task fromException(std::exception_ptr e) {
    auto st = std::make_shared<State>();
    st->tryFail(std::move(e));
    return Task(std::move(st));
  }

  detail::TaskAwaiter<T> operator co_await() const noexcept { return {state_, false}; }
  const std::shared_ptr<State>& state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() {
  listTaskFrame(this->frameLink, std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
  return Task<T>(this->state);
}
inline Task<void> TaskPromise<void>::get_return_object() {
  listTaskFrame(this->frameLink, std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
  return Task<void>(this->state);
}
}  // namespace detail

// The producer side of a task.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

  Task<T> task() const { return Task<T>(state_); }

  template <class... U>
  bool trySetResult(U&&... v) {
    return state_->trySetResult(std::forward<U>(v)...);
  }
  template <class... U>
  void setResult(U&&... v) {
    if (!trySetResult(std::forward<U>(v)...)) throw InvalidOperationError("The task has already completed.");
  }
  bool trySetException(std::exception_ptr e) { return state_->tryFail(std::move(e)); }
  void setException(std::exception_ptr e) {
    if (!trySetException(std::move(e))) throw InvalidOperationError("The task has already completed.");
  }
  bool trySetCanceled() {
    return trySetException(std::make_exception_ptr(OperationCanceledError("A task was canceled.")));
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

// co_await engine::nextFrame(): goes on at the main-thread drain of a later frame.
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
inline NextFrameAwaiter nextFrame() { return {}; }

// Completes after `seconds` of real time (main-thread queue timers); at once for
// seconds <= 0. Cancelling the token faults it with OperationCanceledError.
Task<void> delayRealSeconds(double seconds, CancellationToken token = {});

// co_await on an asynchronous operation: goes on when it completes.
struct AsyncOperationAwaiter {
  std::shared_ptr<AsyncOperation> keep;
  AsyncOperation* op;
  // Lives as long as the waiting frame: an operation that completes after the frame was
  // destroyed resumes nothing.
  std::shared_ptr<bool> waiting;

  bool await_ready() const { return op == nullptr || op->isDone(); }
  bool await_suspend(std::coroutine_handle<> h) {
    if (op->isDone()) return false;
    waiting = std::make_shared<bool>(true);
    op->completed.add([h, alive = std::weak_ptr<bool>(waiting)](AsyncOperation&) {
      detail::runOnMainThread([h, alive] {
        if (!alive.expired()) h.resume();
      });
    });
    return true;
  }
  void await_resume() const noexcept {}
};
inline AsyncOperationAwaiter operator co_await(const std::shared_ptr<AsyncOperation>& op) {
  return {op, op.get(), nullptr};
}
inline AsyncOperationAwaiter operator co_await(AsyncOperation& op) { return {nullptr, &op, nullptr}; }

// Completes when every task has; faults with the first exception in list order.
template <class T>
Task<std::vector<T>> whenAll(std::vector<Task<T>> tasks)
  requires(!std::is_void_v<T>)
{
  TaskCompletionSource<std::vector<T>> tcs;
  auto out = tcs.task();
  auto left = std::make_shared<std::size_t>(tasks.size());
  auto all = std::make_shared<std::vector<Task<T>>>(std::move(tasks));
  auto finishAll = [tcs, all]() mutable {
    std::vector<T> values;
    values.reserve(all->size());
    for (auto& t : *all) {
      if (auto e = t.exception()) {
        tcs.trySetException(e);
        return;
      }
      values.push_back(t.result());
    }
    tcs.trySetResult(std::move(values));
  };
  if (all->empty()) {
    finishAll();
    return out;
  }
  for (auto& t : *all)
    if (!t.valid()) throw ArgumentError("whenAll got a task that was never started.", "tasks");
  for (auto& t : *all) {
    t.onCompleted([left, finishAll]() mutable {
      if (--*left == 0) finishAll();
    });
  }
  return out;
}

Task<void> whenAll(std::vector<Task<void>> tasks);

// Completes with the first task that completes (with a result or an exception).
template <class T>
Task<Task<T>> whenAny(std::vector<Task<T>> tasks) {
  if (tasks.empty()) throw ArgumentError("whenAny needs at least one task.", "tasks");
  for (auto& t : tasks)
    if (!t.valid()) throw ArgumentError("whenAny got a task that was never started.", "tasks");
  TaskCompletionSource<Task<T>> tcs;
  for (auto& t : tasks) {
    t.onCompleted([tcs, t]() mutable { tcs.trySetResult(t); });
  }
  return tcs.task();
}

// Fire and forget: the task runs on; an exception it ends with is logged.
void detach(Task<void> task, const Object* context = nullptr);
template <class T>
void detach(Task<T> task, const Object* context = nullptr)
  requires(!std::is_void_v<T>)
{
  auto st = task.state();
  task.onCompleted([st, context] {
    if (auto e = st->exception()) Log::exception(e, context);
  });
}

}  // namespace engine
