#include "engine/async/task_frames.h"

#include <mutex>

#include "engine/async/main_thread_queue.h"

namespace engine {
namespace {

struct FrameList {
  std::mutex mutex;
  detail::TaskFrameLink* head = nullptr;
  std::size_t count = 0;
};

// Never destroyed: frames may end after static destruction began.
FrameList& frames() {
  static FrameList* list = new FrameList;
  return *list;
}

void unlinkLocked(FrameList& l, detail::TaskFrameLink& link) {
  if (link.prev) link.prev->next = link.next;
  else l.head = link.next;
  if (link.next) link.next->prev = link.prev;
  link.prev = link.next = nullptr;
  link.listed = false;
  --l.count;
}

}  // namespace

namespace detail {

void listTaskFrame(TaskFrameLink& link, std::coroutine_handle<> frame) noexcept {
  FrameList& l = frames();
  std::lock_guard lock(l.mutex);
  if (link.listed) return;
  link.frame = frame;
  link.prev = nullptr;
  link.next = l.head;
  if (l.head) l.head->prev = &link;
  l.head = &link;
  link.listed = true;
  ++l.count;
}

void unlistTaskFrame(TaskFrameLink& link) noexcept {
  FrameList& l = frames();
  std::lock_guard lock(l.mutex);
  if (link.listed) unlinkLocked(l, link);
}

}  // namespace detail

std::size_t unfinishedTaskCount() {
  FrameList& l = frames();
  std::lock_guard lock(l.mutex);
  return l.count;
}

std::size_t destroyUnfinishedTasks() {
  MainThreadQueue::main().reset();
  FrameList& l = frames();
  std::size_t destroyed = 0;
  for (;;) {
    std::coroutine_handle<> frame;
    {
      std::lock_guard lock(l.mutex);
      if (!l.head) break;
      frame = l.head->frame;
      unlinkLocked(l, *l.head);
    }
    // Outside the lock: the frame's locals may end other tasks' waits.
    frame.destroy();
    ++destroyed;
  }
  // Whatever the destroyed locals posted would run against a finished game.
  MainThreadQueue::main().reset();
  return destroyed;
}

}  // namespace engine
