// Lets a resumable routine wait on an asynchronous task: one empty step per frame while the
// task runs, then the end, or the task's error when it failed.
#pragma once
#include <exception>
#include <type_traits>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/base/exceptions.h"

namespace Vt::Essentials::ExtensionMethods {

// A task that was never started raises an argument error at the first step (it would never end).
engine::Routine asIEnumerator(engine::Task<void> task);

template <class T>
  requires(!std::is_void_v<T>)
engine::Routine asIEnumerator(engine::Task<T> task) {
  if (!task.valid()) throw engine::ArgumentError("The task was never started.", "task");
  while (!task.isCompleted()) co_yield nullptr;
  if (auto e = task.exception()) std::rethrow_exception(e);
}

}  // namespace Vt::Essentials::ExtensionMethods
