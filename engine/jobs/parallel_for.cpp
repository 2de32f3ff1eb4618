#include "engine/jobs/parallel_for.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/jobs/job_state.h"

namespace engine::jobs {

namespace {

std::atomic<JobMode> g_mode{JobMode::Tbb};
std::atomic<std::int64_t> g_inlineRuns{0};
std::atomic<std::int64_t> g_tbbRuns{0};

std::mutex g_controlMutex;
std::unique_ptr<tbb::global_control> g_threadLimit;

// Finished states are kept for reuse so that scheduling allocates nothing in steady state.
// Never freed: workers may still touch a state's task group while the process exits.
struct StatePool {
  std::mutex mutex;
  std::vector<detail::JobState*> free;
};
StatePool& pool() {
  static StatePool* instance = new StatePool();
  return *instance;
}

void execute(detail::JobState* state) noexcept {
  (state->mode == JobMode::Tbb ? g_tbbRuns : g_inlineRuns).fetch_add(1, std::memory_order_relaxed);
  try {
    state->dependency.complete();
    state->dependency2.complete();
    if (state->run && state->length > 0) {
      if (state->mode == JobMode::Tbb && state->length > state->batch) {
        // Isolated: while this thread waits for its batches it runs only batches of this job,
        // never another job that might depend on this one (which would wait on it forever).
        tbb::this_task_arena::isolate([state] {
          tbb::parallel_for(
              tbb::blocked_range<int>(0, state->length, static_cast<std::size_t>(state->batch)),
              [state](const tbb::blocked_range<int>& r) { state->run(state->callable, r.begin(), r.end()); });
        });
      } else {
        state->run(state->callable, 0, state->length);
      }
    }
  } catch (...) {
    std::lock_guard lock(state->mutex);
    state->error = std::current_exception();
  }
  state->done.store(true, std::memory_order_release);
  state->done.notify_all();
}

// Runs the job here unless another thread already started it; then waits for it to be done.
void runOrWait(detail::JobState* state) noexcept {
  if (state->done.load(std::memory_order_acquire)) return;
  if (!state->claimed.exchange(true, std::memory_order_acq_rel)) {
    execute(state);
    return;
  }
  while (!state->done.load(std::memory_order_acquire)) state->done.wait(false, std::memory_order_acquire);
}

}  // namespace

void setMode(JobMode mode) { g_mode.store(mode); }
JobMode mode() { return g_mode.load(); }

JobRunCounts runCounts() {
  return {g_inlineRuns.load(std::memory_order_relaxed), g_tbbRuns.load(std::memory_order_relaxed)};
}

void resetRunCounts() {
  g_inlineRuns.store(0, std::memory_order_relaxed);
  g_tbbRuns.store(0, std::memory_order_relaxed);
}

void setMaxThreads(int count) {
  std::lock_guard lock(g_controlMutex);
  g_threadLimit.reset();  // the smallest of several live limits would apply
  if (count > 0)
    g_threadLimit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                          static_cast<std::size_t>(count));
}

int maxThreads() {
  return static_cast<int>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
}

namespace detail {

void countRun(JobMode mode) noexcept {
  (mode == JobMode::Tbb ? g_tbbRuns : g_inlineRuns).fetch_add(1, std::memory_order_relaxed);
}

void runParallelNow(int length, int batch, RunRange run, void* callable) {
  const JobMode now = g_mode.load();
  (now == JobMode::Tbb ? g_tbbRuns : g_inlineRuns).fetch_add(1, std::memory_order_relaxed);
  if (length <= 0) return;
  if (now != JobMode::Tbb || length <= batch) {
    run(callable, 0, length);
    return;
  }
  // Isolated for the same reason as a job's loop: this thread runs only batches of this loop.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(tbb::blocked_range<int>(0, length, static_cast<std::size_t>(batch)),
                      [&](const tbb::blocked_range<int>& r) { run(callable, r.begin(), r.end()); });
  });
}

JobState* acquireState() {
  StatePool& p = pool();
  JobState* state = nullptr;
  {
    std::lock_guard lock(p.mutex);
    if (!p.free.empty()) {
      state = p.free.back();
      p.free.pop_back();
    }
  }
  if (!state) state = new JobState();
  state->refs.store(1, std::memory_order_relaxed);
  state->done.store(true, std::memory_order_relaxed);
  state->claimed.store(false, std::memory_order_relaxed);
  state->launched = false;
  state->combined = false;
  state->run = nullptr;
  state->destroy = nullptr;
  state->length = 0;
  state->batch = 1;
  state->error = nullptr;
  return state;
}

void* callableStorage(JobState* state) { return state->callable; }

JobHandle launch(JobState* state, int length, int batch, RunRange run, DestroyCallable destroy,
                 const JobHandle& dependency) {
  state->length = length;
  state->batch = batch;
  state->run = run;
  state->destroy = destroy;
  state->dependency = dependency;
  state->mode = g_mode.load();
  state->claimed.store(false, std::memory_order_relaxed);
  state->done.store(false, std::memory_order_release);
  JobHandle handle(state);
  if (state->mode == JobMode::Tbb) {
    state->launched = true;
    // Starts the job early on a worker; a no-op if a completing thread got to it first.
    state->group.run([state] {
      if (!state->claimed.exchange(true, std::memory_order_acq_rel)) execute(state);
    });
  }
  return handle;
}

void retain(JobState* state) noexcept { state->refs.fetch_add(1, std::memory_order_relaxed); }

void release(JobState* state) noexcept {
  if (state->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // A dropped handle still runs its job, as it would on the workers.
  try {
    completeState(state);
  } catch (const std::exception& e) {
    Log::exception(e);
  } catch (...) {
    Log::error("[JobHandle] A job that nobody completed failed with an unknown error");
  }
  // The only wait on this group: its task has finished or never needed to run the job, so
  // this returns once the task is gone and no longer touches the state.
  if (state->launched) {
    try {
      state->group.wait();
    } catch (...) {
    }
    state->launched = false;
  }
  if (state->destroy) state->destroy(state->callable);
  state->destroy = nullptr;
  state->run = nullptr;
  state->dependency = JobHandle();
  state->dependency2 = JobHandle();
  state->error = nullptr;
  StatePool& p = pool();
  std::lock_guard lock(p.mutex);
  p.free.push_back(state);
}

void completeState(JobState* state) {
  if (!state->done.load(std::memory_order_acquire)) {
    if (state->combined) {
      JobHandle a = state->dependency;
      JobHandle b = state->dependency2;
      a.complete();
      b.complete();
      state->done.store(true, std::memory_order_release);
    } else {
      runOrWait(state);
    }
  }
  std::exception_ptr error;
  {
    std::lock_guard lock(state->mutex);
    error = std::exchange(state->error, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

bool isStateCompleted(const JobState* state) {
  if (state->done.load(std::memory_order_acquire)) return true;
  return state->combined && state->dependency.isCompleted() && state->dependency2.isCompleted();
}

}  // namespace detail
}  // namespace engine::jobs
