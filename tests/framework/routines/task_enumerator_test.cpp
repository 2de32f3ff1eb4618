// Waiting on a task from a routine: stepped by hand, and run by the engine's routine runner.
#include "framework/routines/task_enumerator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"

namespace {

using Vt::Essentials::ExtensionMethods::asIEnumerator;

// Steps the routine `steps` times while the task runs and expects an empty step each time.
void expectEmptySteps(engine::Routine& r, int steps) {
  for (int i = 0; i < steps; ++i) {
    // A fatal assertion leaves only this helper, not the calling test, so a routine that ends
    // early also stops the loop before current() is read.
    ASSERT_TRUE(r.moveNext()) << "step " << i;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.current())) << "step " << i << " yields nothing";
  }
}

TEST(TaskEnumeratorTest, YieldsOncePerStepUntilTheTaskCompletes) {
  engine::TaskCompletionSource<> tcs;
  auto r = asIEnumerator(tcs.task());
  // Three steps with the task still open give three empty yields. Completion itself does not
  // advance the routine; it is noticed at the next moveNext, which returns false, and so does each
  // call after it here.
  expectEmptySteps(r, 3);
  tcs.setResult();
  EXPECT_FALSE(r.moveNext()) << "ends at the first step after completion";
  EXPECT_FALSE(r.moveNext());
}

// No case yields first: a task that is already over is recognised in the very first moveNext.
// Success returns false, while a fault or a cancellation throws out of that call.
TEST(TaskEnumeratorTest, FinishedTasksEndOrFailAtTheFirstStep) {
  struct Case {
    const char* what;
    engine::Task<void> task;
    bool fails;
  };
  Case cases[] = {
      {"completed", engine::Task<void>::completed(), false},
      {"faulted", engine::Task<void>::fromException(std::make_exception_ptr(std::runtime_error("boom"))), true},
      {"canceled",
       engine::Task<void>::fromException(std::make_exception_ptr(engine::OperationCanceledError("A task was canceled."))),
       true},
  };
  for (auto& c : cases) {
    auto r = asIEnumerator(c.task);
    if (c.fails)
      EXPECT_ANY_THROW(r.moveNext()) << c.what;
    else
      EXPECT_FALSE(r.moveNext()) << c.what;
    // After throwing, the routine counts as ended, so a further step returns false and does not
    // throw the error a second time.
    EXPECT_FALSE(r.moveNext()) << c.what << ": ended afterwards";
  }
}

TEST(TaskEnumeratorTest, RethrowsTheTasksOwnErrorAfterRunning) {
  engine::TaskCompletionSource<> tcs;
  auto r = asIEnumerator(tcs.task());
  expectEmptySteps(r, 2);
  tcs.setException(std::make_exception_ptr(std::runtime_error("load failed")));
  // Catching by hand lets the test check the message as well as the type, which shows that the
  // task's own exception arrives and not a wrapper around it.
  try {
    r.moveNext();
    FAIL() << "the task's error must reach the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "load failed");
  }
  EXPECT_FALSE(r.moveNext());
}

TEST(TaskEnumeratorTest, ValueTasksAndNeverStartedTasks) {
  engine::TaskCompletionSource<int> tcs;
  auto r = asIEnumerator(tcs.task());
  expectEmptySteps(r, 1);
  // A value task is waited on like a plain one. The routine only signals the end, and the 7 is not
  // handed out through it.
  tcs.setResult(7);
  EXPECT_FALSE(r.moveNext());

  engine::TaskCompletionSource<std::string> failing;
  auto f = asIEnumerator(failing.task());
  // The error is set before the routine takes its first step, so it surfaces at once with its
  // original type.
  failing.setException(std::make_exception_ptr(engine::InvalidOperationError("no text")));
  EXPECT_THROW(f.moveNext(), engine::InvalidOperationError);

  // A default task would never complete; waiting on it is refused instead of spinning forever.
  auto never = asIEnumerator(engine::Task<void>());
  // The refusal comes at the first step, not when the enumerator is made, so the call above
  // succeeds even for a default task.
  EXPECT_THROW(never.moveNext(), engine::ArgumentError);
  auto neverValue = asIEnumerator(engine::Task<int>());
  EXPECT_THROW(neverValue.moveNext(), engine::ArgumentError);
}

class Waiter : public engine::HostBehaviour {
  ENGINE_TYPE(Waiter, "Tests.Routines.Waiter", engine::HostBehaviour)
};

class TaskEnumeratorRunTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app().types().add<Waiter>();
    startEmpty();
  }
  // Starts a routine that waits on the task as a nested routine, then notes that it went on.
  void startWaiting(engine::Task<void> task) {
    auto& w = engine::SceneObject::create("Waiter").addComponent<Waiter>();
    // The lambda captures nothing and takes the task and the flag pointer as parameters. Coroutine
    // parameters are copied into the coroutine's frame, while captures would vanish with the
    // temporary lambda once this statement ends. The pointer leads to a fixture member, which must
    // stay alive while the routine runs.
    w.startRoutine([](engine::Task<void> t, bool* after) -> engine::Routine {
      co_yield asIEnumerator(std::move(t));
      *after = true;
    }(std::move(task), &wentOn));
  }
  bool wentOn = false;
};

TEST_F(TaskEnumeratorRunTest, TheWaitingRoutineGoesOnAfterCompletion) {
  engine::TaskCompletionSource<> tcs;
  startWaiting(tcs.task());
  // Five steps with an open task show that the outer routine stays parked on the nested one.
  step(5);
  EXPECT_FALSE(wentOn);
  tcs.setResult();
  step(2);
  EXPECT_TRUE(wentOn);
}

TEST_F(TaskEnumeratorRunTest, AFailedTaskReachesTheWaitingRoutineAsAnError) {
  engine::TaskCompletionSource<> tcs;
  startWaiting(tcs.task());
  step(2);
  tcs.setException(std::make_exception_ptr(engine::InvalidOperationError("asset missing")));
  // The nested routine's error passes up into the waiting routine at its co_yield, so the line
  // that sets the flag is never reached and the message ends up in the log.
  step(2);
  EXPECT_FALSE(wentOn) << "the waiting routine ends with the error";
  EXPECT_LOGGED(log(), "asset missing");
}

}  // namespace
