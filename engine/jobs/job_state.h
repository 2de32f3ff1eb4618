// Shared state behind a JobHandle (internal to the job system).
#pragma once
#include <tbb/task_group.h>

#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>

#include "engine/jobs/job_handle.h"
#include "engine/jobs/parallel_for.h"

namespace engine::jobs::detail {

// Exactly one thread runs a job: whichever first sets `claimed` (its TBB task, or a thread that
// completes it before that task starts). Every other completer sleeps on `done` and never waits
// on `group`; the group is waited on once, by the thread that drops the last reference, so the
// state is reused only after its task has let go of it.
struct JobState {
  std::atomic<int> refs{0};
  std::atomic<bool> done{true};
  std::atomic<bool> claimed{false};
  bool launched = false;  // a TBB task was started for it
  bool combined = false;  // only waits for its two dependencies
  JobMode mode = JobMode::Inline;
  int length = 0;
  int batch = 1;
  RunRange run = nullptr;
  DestroyCallable destroy = nullptr;
  JobHandle dependency;
  JobHandle dependency2;
  std::mutex mutex;  // inline execution and the hand-over of a stored error
  std::exception_ptr error;
  tbb::task_group group;
  alignas(std::max_align_t) unsigned char callable[kCallableCapacity];
};

void retain(JobState* state) noexcept;
void release(JobState* state) noexcept;
// Runs the job on this thread if nobody has started it, else waits until it is done; rethrows a
// stored error once.
void completeState(JobState* state);
bool isStateCompleted(const JobState* state);
// Counts one job run in `mode` for runCounts(), for the runners outside parallel_for.cpp.
void countRun(JobMode mode) noexcept;

}  // namespace engine::jobs::detail
