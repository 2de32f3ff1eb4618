#include "engine/jobs/parallel_phases.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/jobs/job_state.h"

namespace engine::jobs {

namespace detail {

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
  const JobMode now = mode();
  countRun(now);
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

}  // namespace detail
}  // namespace engine::jobs
