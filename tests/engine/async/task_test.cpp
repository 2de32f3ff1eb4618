/*
 * Exercises coroutine tasks together with what resumes them: completion sources, a main-thread
 * queue, cancellation tokens and asynchronous operations. A task body runs inside the call up to
 * its first unfinished await. After that a completion on the main thread continues it on the spot,
 * while next-frame waits, timers and completions from another thread need a drain of the queue.
 * The fixture works on one shared queue, which it resets before a test; the plain queue tests
 * build their own. Coroutine lambdas here capture locals by reference, so the closure and those
 * locals must outlive the last resumption.
 */
#include "engine/async/task.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/async/main_thread_queue.h"
#include "engine/testing/support/log_capture.h"
#include "tests/engine/async/fake_object.h"

namespace engine {
namespace {

using testing_async::fakeObject;
using engine::testing::LogCapture;

class TaskTest : public ::testing::Test {
 protected:
  TaskTest() { queue().reset(); }
  // The destructor body runs before the members go, so a frame still holding a reference to trace
  // is destroyed while trace exists.
  ~TaskTest() override { destroyUnfinishedTasks(); }
  static MainThreadQueue& queue() { return MainThreadQueue::main(); }
  // One frame of the loop as far as tasks see it.
  void frame(double realTime) {
    // The order matters: a next-frame wait made earlier becomes due only once a new frame has
    // begun, so draining first would leave it waiting.
    queue().beginFrame(realTime);
    queue().drain(realTime);
  }

  // Contexts are recorded because the detach test compares the object logged along with the
  // exception.
  LogCapture log{LogCapture::Options{.recordContexts = true}};
  std::vector<std::string> trace;
};

// The task is taken by value and so lives in the coroutine frame; trace is only referenced and has
// to outlive that frame.
Task<int> addLater(Task<int> a, int b, std::vector<std::string>& trace) {
  trace.push_back("before await");
  const int v = co_await a;
  trace.push_back("after await");
  co_return v + b;
}

TEST_F(TaskTest, RunsEagerlyAndContinuesWhenTheAwaitedTaskCompletes) {
  TaskCompletionSource<int> tcs;
  Task<int> t = addLater(tcs.task(), 2, trace);
  EXPECT_EQ(trace, std::vector<std::string>{"before await"}) << "a task starts inside the call";
  EXPECT_FALSE(t.isCompleted());
  EXPECT_THROW(t.result(), InvalidOperationError);
  tcs.setResult(40);
  EXPECT_EQ(trace.back(), "after await") << "on the main thread the continuation runs at once";
  ASSERT_TRUE(t.isCompleted());
  EXPECT_FALSE(t.isFaulted());
  EXPECT_EQ(t.result(), 42);
  // The first outcome stands: the try form reports a second one with false, the plain form throws.
  EXPECT_FALSE(tcs.trySetResult(1));
  EXPECT_THROW(tcs.setResult(1), InvalidOperationError);

  Task<int> ready = addLater(Task<int>::fromResult(5), 1, trace);
  EXPECT_EQ(ready.result(), 6) << "awaiting a completed task does not suspend";
}

// Awaiting the gate first makes the exception leave the body after the caller already holds the
// task, so it has to travel through the task's state.
Task<void> throwsAfterAwait(Task<void> gate) {
  co_await gate;
  throw ArgumentError("bad", "p");
}

Task<std::string> catches(Task<void> inner) {
  try {
    co_await inner;
  } catch (const ArgumentError& e) {
    co_return std::string("caught ") + e.what();
  }
  co_return "nothing";
}

TEST_F(TaskTest, ExceptionIsStoredAndRethrownAtAwaitAndResult) {
  TaskCompletionSource<void> gate;
  Task<void> inner = throwsAfterAwait(gate.task());
  // Passing inner copies the handle, not the work: both copies see one state, so inner can still
  // be inspected after outer has caught its exception.
  Task<std::string> outer = catches(inner);
  gate.setResult();
  EXPECT_TRUE(inner.isFaulted());
  EXPECT_THROW(inner.result(), ArgumentError);
  EXPECT_EQ(outer.result(), "caught bad (Parameter 'p')");

  TaskCompletionSource<int> failed;
  failed.setException(std::make_exception_ptr(IOError("disk")));
  EXPECT_TRUE(failed.task().isFaulted());
  EXPECT_THROW(failed.task().result(), IOError);
}

TEST_F(TaskTest, OnlyOneContinuation) {
  TaskCompletionSource<void> tcs;
  auto waiter = [](Task<void> t) -> Task<void> { co_await t; };
  Task<void> first = waiter(tcs.task());
  // The refusal is thrown at the await inside the second waiter, so it faults that task and leaves
  // the first waiter registered.
  Task<void> second = waiter(tcs.task());
  EXPECT_TRUE(second.isFaulted());
  EXPECT_THROW(second.result(), InvalidOperationError);
  tcs.setResult();
  EXPECT_TRUE(first.isCompleted());
  EXPECT_FALSE(first.isFaulted());
}

TEST_F(TaskTest, NextFrameResumesAtALaterFramesDrainOnly) {
  auto body = [&]() -> Task<void> {
    trace.push_back("a");
    co_await nextFrame();
    trace.push_back("b");
    co_await nextFrame();
    trace.push_back("c");
  };
  queue().beginFrame(1.0);
  Task<void> t = body();  // awaited during frame 1, before its drain
  queue().drain(1.0);
  EXPECT_EQ(trace, std::vector<std::string>{"a"}) << "not in the drain of the same frame";
  frame(2.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"})) << "the second await happens inside a drain";
  frame(3.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(t.isCompleted());
}

TEST_F(TaskTest, DelayRealSecondsAndCancellation) {
  struct Case {
    const char* name;
    double seconds;
    bool cancelBefore;
    double cancelAt;  // < 0: never
    double doneAt;    // real time of the drain that completes it
    bool canceled;
  };
  // Drains come every 0.5 s from 0, so a delay of 1.2 completes in the one at 1.5. The cancel at
  // 1.0 is issued before that step's drain, when the queue's clock still reads 0.5, hence a doneAt
  // of 0.5.
  const std::vector<Case> cases = {
      {"completes at the first drain at or after the due time", 1.2, false, -1, 1.5, false},
      {"zero is completed at once", 0.0, false, -1, 0.0, false},
      {"cancelled while waiting (goes on inside cancel)", 3.0, false, 1.0, 0.5, true},
      {"cancelled before the call", 3.0, true, -1, 0.0, true},
      {"cancelling after completion changes nothing", 1.0, false, 2.0, 1.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the clock back for each case; a delay that completes inside the call reads now() before
    // any drain and expects 0.
    queue().reset();
    CancellationTokenSource cts;
    if (c.cancelBefore) cts.cancel();
    double completedAt = -1;
    bool canceled = false;
    auto body = [&]() -> Task<void> {
      try {
        co_await delayRealSeconds(c.seconds, cts.token());
      } catch (const OperationCanceledError&) {
        canceled = true;
      }
      completedAt = queue().now();
    };
    Task<void> t = body();
    for (double time = 0.0; time <= 4.0 && completedAt < 0; time += 0.5) {
      // Comparing doubles with == works because the steps are multiples of 0.5, which binary
      // floating point holds exactly.
      if (c.cancelAt >= 0 && time == c.cancelAt) cts.cancel();
      frame(time);
    }
    EXPECT_DOUBLE_EQ(completedAt, c.doneAt);
    EXPECT_EQ(canceled, c.canceled);
    EXPECT_TRUE(t.isCompleted());
  }
  EXPECT_EQ(queue().pendingCount(), 0u) << "a cancelled delay leaves no timer behind";
}

TEST_F(TaskTest, WhenAllAndWhenAny) {
  TaskCompletionSource<int> a, b, c;
  Task<std::vector<int>> all = whenAll(std::vector<Task<int>>{a.task(), b.task(), c.task()});
  b.setResult(2);
  c.setResult(3);
  EXPECT_FALSE(all.isCompleted());
  a.setResult(1);
  // Results follow the order of the input tasks, not of completion: they finished as 2, 3, 1.
  EXPECT_EQ(all.result(), (std::vector<int>{1, 2, 3}));

  TaskCompletionSource<void> x, y;
  Task<void> allVoid = whenAll(std::vector<Task<void>>{x.task(), y.task()});
  x.setException(std::make_exception_ptr(IOError("first")));
  EXPECT_FALSE(allVoid.isCompleted()) << "whenAll waits for every task, also after a failure";
  y.setResult();
  EXPECT_THROW(allVoid.result(), IOError);
  EXPECT_TRUE(whenAll(std::vector<Task<void>>{}).isCompleted());

  TaskCompletionSource<int> p, q;
  // The result is the winning task itself, hence the double result() below; p completing later
  // does not replace q.
  Task<Task<int>> any = whenAny(std::vector<Task<int>>{p.task(), q.task()});
  EXPECT_FALSE(any.isCompleted());
  q.setResult(7);
  p.setResult(8);
  EXPECT_EQ(any.result().result(), 7);
  EXPECT_THROW(whenAny(std::vector<Task<int>>{}), ArgumentError);
}

TEST_F(TaskTest, DetachLogsAnUnobservedExceptionWithContext) {
  TaskCompletionSource<void> gate;
  detach(throwsAfterAwait(gate.task()), fakeObject(4));
  EXPECT_EQ(log.countOfType(LogType::Exception), 0);
  gate.setResult();
  ASSERT_EQ(log.countOfType(LogType::Exception), 1);
  EXPECT_EQ(log.lines().back().text, "ArgumentError: bad (Parameter 'p')");
  EXPECT_EQ(log.lines().back().context, fakeObject(4));

  detach(Task<void>::fromException(std::make_exception_ptr(IOError("late"))));
  EXPECT_EQ(log.countOfType(LogType::Exception), 2) << "an already failed task is logged at once";
  detach(Task<void>::completed());
  EXPECT_EQ(log.countOfType(LogType::Exception), 2);
}

TEST_F(TaskTest, CompletionOnAnotherThreadContinuesOnTheMainThread) {
  TaskCompletionSource<int> tcs;
  std::thread::id resumedOn;
  auto body = [&]() -> Task<void> {
    const int v = co_await tcs.task();
    resumedOn = std::this_thread::get_id();
    trace.push_back(std::to_string(v));
  };
  Task<void> t = body();
  std::thread worker([&] { tcs.setResult(9); });
  worker.join();
  // After the join the result is set, yet the body has not moved: a completion from a worker only
  // queues the continuation, and the next drain runs it on this thread.
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(t.isCompleted());
  frame(1.0);
  EXPECT_EQ(trace, std::vector<std::string>{"9"});
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, AwaitingAnAsyncOperation) {
  auto op = std::make_shared<AsyncOperation>();
  auto body = [&]() -> Task<void> {
    co_await op;
    trace.push_back("loaded");
  };
  Task<void> t = body();
  // Progress alone does not resume the waiter; only completion does.
  op->setProgress(0.5f);
  EXPECT_TRUE(trace.empty());
  op->complete();
  EXPECT_EQ(trace, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(t.isCompleted());
}

TEST(MainThreadQueue, DrainRunsOnlyWhatWasPostedBeforeItAndGoesOnAfterAnException) {
  LogCapture log{LogCapture::Options{.recordContexts = true}};
  MainThreadQueue q;
  std::vector<std::string> trace;
  q.post([&] {
    trace.push_back("1");
    // An item posted from inside a drain waits for the next one, so work that reposts itself
    // cannot keep a single drain running forever.
    q.post([&] { trace.push_back("posted during drain"); });
  });
  q.post([] { throw IOError("item failed"); });
  q.post([&] { trace.push_back("2"); });
  q.drain(0.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(log.countOfType(LogType::Exception), 1);
  q.drain(0.0);
  EXPECT_EQ(trace.back(), "posted during drain");
}

TEST(MainThreadQueue, TimersRunInDueOrderAndCanBeCancelled) {
  MainThreadQueue q;
  std::vector<std::string> trace;
  q.postAtRealTime(2.0, [&] { trace.push_back("late"); });
  q.postAtRealTime(1.0, [&] {
    trace.push_back("early");
    // Already due when it is added, but still left for the next drain, like a plain post.
    q.postAtRealTime(0.0, [&] { trace.push_back("added in drain"); });
  });
  const auto dropped = q.postAtRealTime(1.5, [&] { trace.push_back("dropped"); });
  // Cancelling returns true only while the timer is pending, so the second call with the same id
  // gets false.
  EXPECT_TRUE(q.cancelTimer(dropped));
  EXPECT_FALSE(q.cancelTimer(dropped));
  q.drain(0.5);
  EXPECT_TRUE(trace.empty());
  q.drain(2.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"early", "late"}));
  q.drain(2.0);
  EXPECT_EQ(trace.back(), "added in drain");
}

TEST(Cancellation, CallbacksRunOnceNewestFirst) {
  CancellationTokenSource cts;
  auto token = cts.token();
  std::vector<int> order;
  // The returned registration is dropped here and the callback still runs: only dispose() removes
  // one, as happens to the second callback.
  token.registerCallback([&] { order.push_back(1); });
  auto reg = token.registerCallback([&] { order.push_back(2); });
  token.registerCallback([&] { order.push_back(3); });
  reg.dispose();
  EXPECT_FALSE(token.isCancellationRequested());
  EXPECT_NO_THROW(token.throwIfCancellationRequested());
  cts.cancel();
  cts.cancel();
  EXPECT_EQ(order, (std::vector<int>{3, 1}));
  EXPECT_THROW(token.throwIfCancellationRequested(), OperationCanceledError);
  token.registerCallback([&] { order.push_back(4); });
  EXPECT_EQ(order.back(), 4) << "registering on a cancelled token runs at once";

  CancellationToken none;
  EXPECT_FALSE(none.canBeCanceled());
  EXPECT_FALSE(none.isCancellationRequested());
}

TEST(AsyncOperation, CompletesOnceAndLateHandlersRunAtOnce) {
  LogCapture log{LogCapture::Options{.recordContexts = true}};
  AsyncOperation op;
  int calls = 0;
  // Added first on purpose: its exception is logged and the counting handler after it must still
  // be called.
  op.completed.add([](AsyncOperation&) { throw IOError("handler failed"); });
  op.completed.add([&](AsyncOperation& o) {
    ++calls;
    EXPECT_TRUE(o.isDone());
  });
  op.setProgress(0.25f);
  EXPECT_FLOAT_EQ(op.progress(), 0.25f);
  op.complete();
  op.complete();
  EXPECT_EQ(calls, 1) << "a throwing handler must not keep the others from hearing it";
  EXPECT_EQ(log.countOfType(LogType::Exception), 1);
  EXPECT_FLOAT_EQ(op.progress(), 1.0f);
  op.completed.add([&](AsyncOperation&) { ++calls; });
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
