// Scheduling of jobs over index ranges, on TBB workers or inline on the completing thread.
// Each index must write only its own outputs; then both modes give identical results.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/jobs/job_handle.h"

namespace engine {

enum class JobMode : int {
  Inline = 0,  // the job runs when complete() is called, on that thread
  Tbb = 1,     // the job starts on TBB workers at once
};

namespace jobs {

// Mode for jobs scheduled from now on; jobs already scheduled keep theirs.
void setMode(JobMode mode);
JobMode mode();

// How many jobs have run in each mode since the last reset: lets a test prove which mode its
// work really ran in, rather than which mode it asked for.
struct JobRunCounts {
  std::int64_t inlineJobs = 0;
  std::int64_t tbbJobs = 0;
};
[[nodiscard]] JobRunCounts runCounts();
void resetRunCounts();

// Limits the TBB workers (including the completing thread) to `count`; 0 or less lifts the limit.
void setMaxThreads(int count);
// The parallelism TBB currently allows.
int maxThreads();

namespace detail {
// Bytes a job's callable may occupy; jobs capture pointers and a few values.
inline constexpr std::size_t kCallableCapacity = 128;
using RunRange = void (*)(void* callable, int begin, int end);
using DestroyCallable = void (*)(void* callable) noexcept;

// A pooled state with an empty callable slot of kCallableCapacity bytes.
JobState* acquireState();
void* callableStorage(JobState* state);
// Fills the state and starts it according to the current mode; returns the owning handle.
JobHandle launch(JobState* state, int length, int batch, RunRange run, DestroyCallable destroy,
                 const JobHandle& dependency);

template <class F>
void runRange(void* callable, int begin, int end) {
  F& fn = *static_cast<F*>(callable);
  for (int i = begin; i < end; ++i) fn(i);
}
template <class F>
void destroyCallable(void* callable) noexcept {
  static_cast<F*>(callable)->~F();
}
}  // namespace detail

// Runs fn(i) for every i in [0, length) in batches of `batch` indices, after `dependency`.
// Nothing is allocated once the state pool has warmed up.
template <class F>
JobHandle scheduleParallelFor(int length, int batch, F&& fn, const JobHandle& dependency = {}) {
  using Fn = std::decay_t<F>;
  static_assert(sizeof(Fn) <= detail::kCallableCapacity, "job callable too large: capture a pointer instead");
  static_assert(alignof(Fn) <= alignof(std::max_align_t), "job callable over-aligned");
  detail::JobState* state = detail::acquireState();
  try {
    new (detail::callableStorage(state)) Fn(std::forward<F>(fn));
  } catch (...) {
    JobHandle discard(state);  // hands the unused state back to the pool
    throw;
  }
  return detail::launch(state, length < 0 ? 0 : length, batch < 1 ? 1 : batch, &detail::runRange<Fn>,
                        &detail::destroyCallable<Fn>, dependency);
}

namespace detail {
void runParallelNow(int length, int batch, RunRange run, void* callable);
}  // namespace detail

// Runs fn(i) for every i in [0, length) in batches of `batch` and returns once all have run: in
// Tbb mode on the calling thread together with the workers, in Inline mode on the calling thread
// alone. For work the caller would complete at once anyway: no job state, no hand-over to a
// worker, no sleeping while the workers run. Counts as one job in the mode it ran in.
template <class F>
void parallelFor(int length, int batch, F&& fn) {
  using Fn = std::remove_reference_t<F>;
  detail::runParallelNow(length < 0 ? 0 : length, batch < 1 ? 1 : batch, &detail::runRange<Fn>,
                         const_cast<void*>(static_cast<const void*>(&fn)));
}

// A single job: fn() once, after `dependency`.
template <class F>
JobHandle schedule(F&& fn, const JobHandle& dependency = {}) {
  using Fn = std::decay_t<F>;
  struct Once {
    Fn fn;
    void operator()(int) { fn(); }
  };
  return scheduleParallelFor(1, 1, Once{std::forward<F>(fn)}, dependency);
}

}  // namespace jobs
}  // namespace engine
