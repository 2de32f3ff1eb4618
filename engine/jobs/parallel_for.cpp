#include "engine/jobs/parallel_for.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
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

namespace {

// One cache line per counter: the participants of a run update them from different cores.
struct alignas(64) PaddedCounter {
  std::atomic<std::int64_t> value{0};
};

// Shared by the participants of one parallelPhases run. Each phase's indices are cut into one
// slice per participant; a participant takes indices from its own slice first (a thread keeps
// its slice from run to run, so its data stays in its cache), then from the others'. Before a
// phase a participant waits until every index of the phase before has finished. Whoever takes
// an index runs it without waiting on anyone, so one participant alone finishes the whole run:
// the run never depends on how many workers join.
struct PhaseRun {
  PaddedCounter* taken = nullptr;     // per phase and slice
  PaddedCounter* finished = nullptr;  // per phase
  alignas(64) std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::exception_ptr error;
  int phases = 0;
  int slices = 0;
  PhaseLength length = nullptr;
  void* lengthOf = nullptr;
  RunPhaseIndex run = nullptr;
  void* fn = nullptr;
};

// Counters for the runs this thread starts: grown, never shrunk, so that a run allocates
// nothing once the thread has run one as long.
struct PhaseScratch {
  std::unique_ptr<PaddedCounter[]> counters;
  std::size_t size = 0;
};
thread_local PhaseScratch t_phaseScratch;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// False when the run failed meanwhile.
bool waitFinished(const PhaseRun& r, int phase, std::int64_t count) {
  // Spin through the short waits at a phase end (a few microseconds); give the core away only
  // when the wait is long, as when a thread of this run has been descheduled on a busy machine.
  constexpr auto kSpinFor = std::chrono::microseconds(200);
  std::chrono::steady_clock::time_point spinUntil{};
  const std::atomic<std::int64_t>& finished = r.finished[phase].value;
  for (int spins = 0; finished.load(std::memory_order_acquire) < count; ++spins) {
    if (r.failed.load(std::memory_order_relaxed)) return false;
    if (spins % 64 != 63) {
      relax();
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    if (spinUntil == std::chrono::steady_clock::time_point{})
      spinUntil = now + kSpinFor;
    else if (now > spinUntil)
      std::this_thread::yield();
  }
  return !r.failed.load(std::memory_order_relaxed);
}

void participate(PhaseRun& r) {
  const int own = std::max(0, tbb::this_task_arena::current_thread_index()) % r.slices;
  int previousLength = 0;
  for (int phase = 0; phase < r.phases; ++phase) {
    if (phase > 0 && !waitFinished(r, phase - 1, previousLength)) return;
    const int n = std::max(0, r.length(r.lengthOf, phase));
    previousLength = n;
    std::int64_t ran = 0;
    for (int k = 0; k < r.slices && !r.failed.load(std::memory_order_relaxed); ++k) {
      const int slice = (own + k) % r.slices;
      const int first = static_cast<int>(static_cast<std::int64_t>(n) * slice / r.slices);
      const int size = static_cast<int>(static_cast<std::int64_t>(n) * (slice + 1) / r.slices) - first;
      std::atomic<std::int64_t>& taken = r.taken[static_cast<std::size_t>(phase) * r.slices + slice].value;
      while (taken.load(std::memory_order_relaxed) < size) {
        const std::int64_t i = taken.fetch_add(1, std::memory_order_relaxed);
        if (i >= size) break;
        try {
          r.run(r.fn, phase, first + static_cast<int>(i));
        } catch (...) {
          std::lock_guard lock(r.errorMutex);
          if (!r.error) r.error = std::current_exception();
          r.failed.store(true, std::memory_order_relaxed);
        }
        ++ran;
      }
    }
    if (ran > 0) r.finished[phase].value.fetch_add(ran, std::memory_order_release);
  }
}

}  // namespace

void runPhasesNow(int phases, PhaseLength length, void* lengthOf, RunPhaseIndex run, void* fn) {
  const JobMode now = g_mode.load();
  (now == JobMode::Tbb ? g_tbbRuns : g_inlineRuns).fetch_add(1, std::memory_order_relaxed);
  int widest = 0;
  for (int p = 0; p < phases; ++p) widest = std::max(widest, length(lengthOf, p));
  constexpr int kMaxParticipants = 64;
  const int participants =
      std::min({widest, maxThreads(), tbb::this_task_arena::max_concurrency(), kMaxParticipants});
  if (now != JobMode::Tbb || participants <= 1) {
    for (int p = 0; p < phases; ++p) {
      const int n = length(lengthOf, p);
      for (int i = 0; i < n; ++i) run(fn, p, i);
    }
    return;
  }
  PhaseScratch& scratch = t_phaseScratch;
  const std::size_t needed = static_cast<std::size_t>(phases) * (static_cast<std::size_t>(participants) + 1);
  if (scratch.size < needed) {
    scratch.counters = std::make_unique<PaddedCounter[]>(needed);
    scratch.size = needed;
  }
  for (std::size_t i = 0; i < needed; ++i) scratch.counters[i].value.store(0, std::memory_order_relaxed);
  PhaseRun r;
  r.taken = scratch.counters.get();
  r.finished = r.taken + static_cast<std::size_t>(phases) * participants;
  r.phases = phases;
  r.slices = participants;
  r.length = length;
  r.lengthOf = lengthOf;
  r.run = run;
  r.fn = fn;
  // Isolated: a participant waiting at a phase end never picks up an unrelated task.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(
        tbb::blocked_range<int>(0, participants, 1),
        [&r](const tbb::blocked_range<int>& range) {
          for (int i = range.begin(); i < range.end(); ++i) participate(r);
        },
        tbb::simple_partitioner());
  });
  if (r.error) std::rethrow_exception(r.error);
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
