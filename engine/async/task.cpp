/*
 * Runs task callbacks on the main thread and builds delays, joins and detached tasks on top of
 * that. Completion goes through a task's shared state, where the first result or error wins and
 * the continuation is run by way of runOnMainThread.
 */
#include "engine/async/task.h"

#include "engine/async/main_thread_queue.h"
#include "engine/base/log.h"

namespace engine {
namespace detail {

bool onMainThread() { return Log::isMainThread(); }

void runOnMainThread(std::function<void()> fn) {
  if (!onMainThread()) {
    MainThreadQueue::main().post(std::move(fn));
    return;
  }
  try {
    fn();
  } catch (...) {
    Log::exception(std::current_exception());
  }
}

}  // namespace detail

void NextFrameAwaiter::await_suspend(std::coroutine_handle<> h) const {
  MainThreadQueue::main().postNextFrame([h] { h.resume(); });
}

Task<void> delayRealSeconds(double seconds, CancellationToken token) {
  auto state = std::make_shared<detail::TaskState<void>>();
  Task<void> task(state);
  if (token.isCancellationRequested()) {
    state->tryFail(std::make_exception_ptr(OperationCanceledError("A task was canceled.")));
    return task;
  }
  // Written as a negation so that NaN also completes at once.
  if (!(seconds > 0.0)) {
    state->trySetResult();
    return task;
  }
  auto& queue = MainThreadQueue::main();
  // The registration is shared so the timer can take the cancel callback back.
  auto registration = std::make_shared<CancellationRegistration>();
  const auto timer = queue.postAtRealTime(queue.now() + seconds, [state, registration] {
    registration->dispose();
    state->trySetResult();
  });
  if (token.canBeCanceled()) {
    *registration = token.registerCallback([state, timer] {
      // Only a timer still pending can be cancelled, so expiry and cancellation cannot both settle
      // the task.
      if (MainThreadQueue::main().cancelTimer(timer))
        state->tryFail(std::make_exception_ptr(OperationCanceledError("A task was canceled.")));
    });
  }
  return task;
}

Task<void> whenAll(std::vector<Task<void>> tasks) {
  TaskCompletionSource<void> tcs;
  auto out = tcs.task();
  auto all = std::make_shared<std::vector<Task<void>>>(std::move(tasks));
  // Needs no atomic, since the continuations run on the main thread. It holds the full count
  // before any is attached, as a finished task may run its own at once: with 3 tasks, one done, it
  // drops to 2.
  auto left = std::make_shared<std::size_t>(all->size());
  auto finishAll = [tcs, all]() mutable {
    for (auto& t : *all) {
      if (auto e = t.exception()) {
        tcs.trySetException(e);
        return;
      }
    }
    tcs.trySetResult();
  };
  if (all->empty()) {
    finishAll();
    return out;
  }
  // Checked in a loop of its own, so a throw comes before any task's single continuation is taken.
  for (auto& t : *all) {
    if (!t.valid()) throw ArgumentError("whenAll got a task that was never started.", "tasks");
  }
  for (auto& t : *all) {
    t.onCompleted([left, finishAll]() mutable {
      if (--*left == 0) finishAll();
    });
  }
  return out;
}

void detach(Task<void> task, const Object* context) {
  if (!task.valid()) return;
  // The stored continuation keeps its own state alive until finish moves it out.
  auto st = task.state();
  task.onCompleted([st, context] {
    if (auto e = st->exception()) Log::exception(e, context);
  });
}

}  // namespace engine
