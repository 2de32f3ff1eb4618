// The owner of task coroutine frames that nothing will resume any more. A task frame frees
// itself when it finishes; one still waiting when the game ends (its awaited work dropped with
// the main-thread queue or its scene) is listed here, and shutdown destroys it.
#pragma once
#include <coroutine>
#include <cstddef>

namespace engine {

namespace detail {
// Intrusive entry in the list of frames that started and have not finished.
struct TaskFrameLink {
  TaskFrameLink* prev = nullptr;
  TaskFrameLink* next = nullptr;
  std::coroutine_handle<> frame;
  bool listed = false;
};
void listTaskFrame(TaskFrameLink& link, std::coroutine_handle<> frame) noexcept;
void unlistTaskFrame(TaskFrameLink& link) noexcept;
}  // namespace detail

// Task frames that started and have not finished (running or waiting).
[[nodiscard]] std::size_t unfinishedTaskCount();

// Shutdown, on the main thread outside the frame loop: drops the main-thread queue's pending
// work (it holds waiting frames) and destroys every unfinished task frame. Their locals are
// destroyed as after an exception, their awaits never resume, and whoever waits on such a
// task is not called. Answers how many frames it destroyed.
std::size_t destroyUnfinishedTasks();

}  // namespace engine
