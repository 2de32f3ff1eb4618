/*
 * Polls a task from a routine, yielding null until the task completes and then rethrowing its
 * stored exception, if any.
 */
#include "framework/routines/task_enumerator.h"

namespace Vt::Essentials::ExtensionMethods {

engine::Routine asIEnumerator(engine::Task<void> task) {
  if (!task.valid()) throw engine::ArgumentError("The task was never started.", "task");
  while (!task.isCompleted()) co_yield nullptr;
  if (auto e = task.exception()) std::rethrow_exception(e);
}

}  // namespace Vt::Essentials::ExtensionMethods
