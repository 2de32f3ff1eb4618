// Task frames still waiting when the game ends: shutdown destroys them, their locals are
// destroyed, and work that completes later resumes none of them.
#include "engine/async/task_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/async/main_thread_queue.h"
#include "engine/async/task.h"
#include "engine/testing/support/log_capture.h"

namespace engine {
namespace {

using engine::testing::LogCapture;

class TaskShutdownTest : public ::testing::Test {
 protected:
  TaskShutdownTest() { destroyUnfinishedTasks(); }
  ~TaskShutdownTest() override { destroyUnfinishedTasks(); }
  void frame(double realTime) {
    MainThreadQueue::main().beginFrame(realTime);
    MainThreadQueue::main().drain(realTime);
  }

  LogCapture log;
  std::vector<std::string> trace;
};

// Something a waiting frame owns; the test watches it through a weak pointer.
using Life = std::shared_ptr<int>;

Task<void> waitFrames(Life life, std::vector<std::string>& trace) {
  for (;;) co_await nextFrame();
  trace.push_back("after frames");  // never: the loop waits until the end
  (void)life;
}

Task<void> awaitTask(Task<void> inner, Life life, std::vector<std::string>& trace) {
  co_await inner;
  trace.push_back("after task");
  (void)life;
}

Task<int> awaitSource(Task<int> source, Life life, std::vector<std::string>& trace) {
  const int v = co_await source;
  trace.push_back("after source");
  (void)life;
  co_return v;
}

Task<void> awaitOperation(AsyncOperation& op, Life life, std::vector<std::string>& trace) {
  co_await op;
  trace.push_back("after operation");
  (void)life;
}

TEST_F(TaskShutdownTest, WaitingFramesAreDestroyedAndLaterCompletionsResumeNone) {
  const std::size_t before = unfinishedTaskCount();
  TaskCompletionSource<int> source;  // outlives the shutdown
  AsyncOperation operation;          // likewise
  std::vector<std::weak_ptr<int>> lives;
  auto life = [&] {
    auto l = std::make_shared<int>(0);
    lives.push_back(l);
    return l;
  };

  // A frame waiting for the next frame, one waiting for it, one for a task source and one
  // for an operation; all detached, as fire-and-forget work is.
  Task<void> frames = waitFrames(life(), trace);
  std::weak_ptr<detail::TaskState<void>> framesState = frames.state();
  detach(awaitTask(std::move(frames), life(), trace));
  Task<int> fromSource = awaitSource(source.task(), life(), trace);
  std::weak_ptr<detail::TaskState<int>> detachedState = fromSource.state();
  detach(std::move(fromSource));
  detach(awaitOperation(operation, life(), trace));
  frame(1.0);
  frame(2.0);
  EXPECT_EQ(unfinishedTaskCount(), before + 4);

  EXPECT_EQ(destroyUnfinishedTasks(), before + 4);
  EXPECT_EQ(unfinishedTaskCount(), 0u);
  for (std::size_t i = 0; i < lives.size(); ++i) EXPECT_TRUE(lives[i].expired()) << "the locals of frame " << i;
  EXPECT_TRUE(framesState.expired()) << "an awaited task's state goes with its frames";
  EXPECT_TRUE(detachedState.expired()) << "a detached task's state goes with its frame";

  // The waits end after the frames are gone: nothing may resume them.
  source.setResult(7);
  operation.complete();
  frame(3.0);
  EXPECT_TRUE(trace.empty()) << trace.front();
  EXPECT_TRUE(log.lines().empty()) << log.dump();
}

TEST_F(TaskShutdownTest, FinishedTasksLeaveNothingForShutdown) {
  const std::size_t before = unfinishedTaskCount();
  TaskCompletionSource<int> source;
  auto lifeOf = std::make_shared<int>(0);
  Task<int> waiting = awaitSource(source.task(), lifeOf, trace);
  Task<int> ready = awaitSource(Task<int>::fromResult(2), lifeOf, trace);
  EXPECT_TRUE(ready.isCompleted());
  EXPECT_EQ(unfinishedTaskCount(), before + 1);
  source.setResult(5);
  EXPECT_EQ(waiting.result(), 5);
  EXPECT_EQ(unfinishedTaskCount(), before);
  EXPECT_EQ(destroyUnfinishedTasks(), before) << "a finished frame freed itself and is not destroyed twice";
  EXPECT_EQ(lifeOf.use_count(), 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"after source", "after source"}));
}

}  // namespace
}  // namespace engine
