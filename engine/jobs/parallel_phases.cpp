#include "engine/jobs/parallel_phases.h"

#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/jobs/job_state.h"

namespace engine::jobs {

namespace detail {

namespace {

// One cache line per counter: the participants of a run update them from different cores.
struct alignas(64) PaddedCounter {
  std::atomic<std::int64_t> value{0};
};

// The indices of one slice of a phase not taken yet: the next from the front in the low half,
// the end in the high half. The slice's owner takes from the front, others from the back, so
// the owner keeps working through the data its cache holds from the run before.
struct alignas(64) PaddedRange {
  std::atomic<std::uint64_t> value{0};
};

constexpr std::uint64_t packRange(std::uint32_t front, std::uint32_t end) {
  return (static_cast<std::uint64_t>(end) << 32) | front;
}

struct SliceFlags {
  std::int32_t start = 0;  // the done flag of the slice's first index
  std::int32_t first = 0;  // the slice's first index
};

// Shared by the participants of one parallelPhases run. Each phase's indices are cut into one
// slice per participant; participant p (the calling thread is 0, helper p of the team the
// others) owns slice p of every phase, in every run on as many participants, so that its data
// stays in its cache from phase to phase and run to run. Before a phase a participant waits
// until every index of the phase before has finished. Whoever takes an index runs it without
// waiting on anyone, so one participant alone finishes the whole run: the run never depends on
// how many helpers join, nor on when.
struct PhaseRun {
  PaddedRange* ranges = nullptr;      // per phase and slice
  PaddedCounter* finished = nullptr;  // per phase
  std::int32_t* lengths = nullptr;    // per phase
  // With dependencies: per phase and slice where its indices' done flags start, each slice's
  // on cache lines of their own (their owner sets them while the others read them).
  SliceFlags* flags = nullptr;
  std::atomic<std::uint8_t>* done = nullptr;
  alignas(64) std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::exception_ptr error;
  int phases = 0;
  int slices = 0;
  PhaseDepends depends = nullptr;  // null: each phase waits for the whole phase before
  void* dependsOn = nullptr;
  RunPhaseIndex run = nullptr;
  void* fn = nullptr;
};

// Memory for the runs this thread starts: grown, never shrunk, so that a run allocates nothing
// once the thread has run one as long.
struct PhaseScratch {
  std::unique_ptr<PaddedRange[]> ranges;
  std::unique_ptr<PaddedCounter[]> finished;
  std::unique_ptr<std::int32_t[]> lengths;
  std::unique_ptr<SliceFlags[]> flags;
  std::unique_ptr<std::atomic<std::uint8_t>[]> done;
  std::size_t rangeCount = 0;
  std::size_t phaseCount = 0;
  std::size_t doneCount = 0;
};
thread_local PhaseScratch t_phaseScratch;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Spins through short waits (a few microseconds); gives the core away only when the wait is
// long, as when the thread it waits for has been descheduled on a busy machine.
template <class Done>
void waitUntil(Done done) {
  constexpr auto kSpinFor = std::chrono::microseconds(200);
  std::chrono::steady_clock::time_point spinUntil{};
  for (int spins = 0; !done(); ++spins) {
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
}

// False when the run failed meanwhile.
bool waitFinished(const PhaseRun& r, int phase) {
  const std::atomic<std::int64_t>& finished = r.finished[phase].value;
  const std::int64_t count = r.lengths[phase];
  waitUntil([&] {
    return finished.load(std::memory_order_acquire) >= count || r.failed.load(std::memory_order_relaxed);
  });
  return !r.failed.load(std::memory_order_relaxed);
}

// Takes the next index of a slice from its front (the owner) or its back (anyone else);
// -1 when the slice has none left.
int take(std::atomic<std::uint64_t>& range, bool front) {
  std::uint64_t v = range.load(std::memory_order_relaxed);
  for (;;) {
    const auto first = static_cast<std::uint32_t>(v);
    const auto end = static_cast<std::uint32_t>(v >> 32);
    if (first >= end) return -1;
    const std::uint64_t next = front ? packRange(first + 1, end) : packRange(first, end - 1);
    if (range.compare_exchange_weak(v, next, std::memory_order_relaxed, std::memory_order_relaxed))
      return static_cast<int>(front ? first : end - 1);
  }
}

// False when the run failed meanwhile.
std::int32_t sliceFirst(std::int64_t n, int slice, int slices) { return static_cast<std::int32_t>(n * slice / slices); }

bool waitDependencies(const PhaseRun& r, int phase, int index) {
  if (!r.depends || phase == 0) return true;
  const PhaseIndexRange needs = r.depends(r.dependsOn, phase, index);
  const std::int64_t n = r.lengths[phase - 1];
  const int begin = std::max(0, needs.first);
  const int end = static_cast<int>(std::min<std::int64_t>(needs.end, n));
  if (begin >= end) return true;
  const SliceFlags* flags = r.flags + static_cast<std::size_t>(phase - 1) * r.slices;
  int slice = static_cast<int>(std::min<std::int64_t>(r.slices - 1, begin * r.slices / n));
  while (slice > 0 && flags[slice].first > begin) --slice;
  for (int k = begin; k < end; ++k) {
    while (slice + 1 < r.slices && sliceFirst(n, slice + 1, r.slices) <= k) ++slice;
    const std::atomic<std::uint8_t>& done = r.done[flags[slice].start + (k - flags[slice].first)];
    if (done.load(std::memory_order_acquire) != 0) continue;
    waitUntil([&] { return done.load(std::memory_order_acquire) != 0 || r.failed.load(std::memory_order_relaxed); });
    if (r.failed.load(std::memory_order_relaxed)) return false;
  }
  return true;
}

// False when the run failed.
bool runIndex(PhaseRun& r, int phase, int slice, int index) {
  if (r.failed.load(std::memory_order_relaxed) || !waitDependencies(r, phase, index)) return false;
  try {
    r.run(r.fn, phase, index);
  } catch (...) {
    std::lock_guard lock(r.errorMutex);
    if (!r.error) r.error = std::current_exception();
    r.failed.store(true, std::memory_order_relaxed);
    return false;
  }
  if (r.depends) {
    const SliceFlags& flags = r.flags[static_cast<std::size_t>(phase) * r.slices + slice];
    r.done[flags.start + (index - flags.first)].store(1, std::memory_order_release);
  }
  return true;
}

void participate(PhaseRun& r, int own) {
  int verified = -1;  // every phase up to this one has finished
  for (int phase = 0; phase < r.phases; ++phase) {
    const int mustHaveFinished = r.depends ? phase - 2 : phase - 1;
    for (; verified < mustHaveFinished; ++verified)
      if (!waitFinished(r, verified + 1)) return;
    const std::int64_t n = r.lengths[phase];
    PaddedRange* ranges = r.ranges + static_cast<std::size_t>(phase) * r.slices;
    std::atomic<std::int64_t>& finished = r.finished[phase].value;
    std::int64_t ran = 0;
    for (int i; (i = take(ranges[own].value, true)) >= 0; ++ran)
      if (!runIndex(r, phase, own, i)) return;
    // Once the whole phase has finished there is nothing left to help with.
    if (ran > 0 && finished.fetch_add(ran, std::memory_order_release) + ran >= n) continue;
    ran = 0;
    for (int k = 1; k < r.slices; ++k) {
      // The slice before this participant's first: its end borders this one's data.
      const int slice = (own + r.slices - k) % r.slices;
      for (int i; (i = take(ranges[slice].value, false)) >= 0; ++ran)
        if (!runIndex(r, phase, slice, i)) return;
    }
    if (ran > 0) finished.fetch_add(ran, std::memory_order_release);
  }
}

// Threads that take part in the runs besides the calling thread. A helper is woken for a run,
// joins it if a seat for it is still open, and stays awake for a short while after each run,
// so that a solver's steps in quick succession find it ready; then it sleeps until the next
// run. The caller never waits for a helper that has not joined: it closes the seats once it
// has finished the run itself.
class Team {
 public:
  static constexpr int kMaxHelpers = 63;

  // Never destroyed: helpers may still wait on it while the process exits.
  static Team& instance() {
    static Team* team = new Team();
    return *team;
  }

  // One run at a time; a run started meanwhile (another thread's, or one nested in an index)
  // goes without helpers.
  bool tryAcquire() { return !busy_.exchange(true, std::memory_order_acquire); }
  void release() { busy_.store(false, std::memory_order_release); }

  // Runs r with `helpers` helpers (at most kMaxHelpers), the calling thread as participant 0.
  void run(PhaseRun& r, int helpers) {
    ensureHelpers(helpers);
    run_ = &r;
    left_.store(0, std::memory_order_relaxed);
    const std::uint64_t seats = helpers >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << helpers) - 1;
    seats_.store(seats, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) generation_.notify_all();
    participate(r, 0);
    const std::uint64_t unclaimed = seats_.exchange(0, std::memory_order_acq_rel);
    const int joined = std::popcount(seats & ~unclaimed);
    waitUntil([&] { return left_.load(std::memory_order_acquire) >= joined; });
    run_ = nullptr;
  }

 private:
  Team() = default;

  // A helper that cannot be started leaves its seat open: the others and the caller take its
  // slices, so runs go on with fewer threads.
  void ensureHelpers(int count) {
    if (started_.load(std::memory_order_acquire) >= count || cannotStart_.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(mutex_);
    try {
      for (int h = static_cast<int>(threads_.size()); h < count; ++h)
        threads_.emplace_back([this, h] { helperLoop(h); });
    } catch (const std::exception& e) {
      cannotStart_.store(true, std::memory_order_relaxed);
      Log::error(std::string("[Jobs] Could not start a helper thread (") + e.what() + "); phase runs go on with " +
                 std::to_string(threads_.size()) + " helper(s)");
    }
    started_.store(static_cast<int>(threads_.size()), std::memory_order_release);
  }

  void helperLoop(int helper) {
    const std::uint64_t seat = std::uint64_t{1} << helper;
    // After a run a helper spins this long for the next before it sleeps.
    constexpr auto kStayAwake = std::chrono::microseconds(50);
    std::uint32_t seen = generation_.load(std::memory_order_acquire);
    for (;;) {
      const auto awakeUntil = std::chrono::steady_clock::now() + kStayAwake;
      for (int spins = 0; generation_.load(std::memory_order_acquire) == seen; ++spins) {
        relax();
        if (spins % 64 != 63 || std::chrono::steady_clock::now() < awakeUntil) continue;
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        generation_.wait(seen, std::memory_order_seq_cst);
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
      }
      seen = generation_.load(std::memory_order_acquire);
      // The seat belongs to the run now open, whichever generation woke this helper.
      if ((seats_.fetch_and(~seat, std::memory_order_acq_rel) & seat) == 0) continue;
      participate(*run_, helper + 1);
      left_.fetch_add(1, std::memory_order_release);
    }
  }

  alignas(64) std::atomic<std::uint32_t> generation_{0};
  alignas(64) std::atomic<std::uint64_t> seats_{0};
  alignas(64) std::atomic<int> left_{0};
  alignas(64) std::atomic<int> sleepers_{0};
  alignas(64) std::atomic<bool> busy_{false};
  std::atomic<int> started_{0};
  std::atomic<bool> cannotStart_{false};
  PhaseRun* run_ = nullptr;
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

void runSerially(int phases, PhaseLength length, void* lengthOf, RunPhaseIndex run, void* fn) {
  for (int p = 0; p < phases; ++p) {
    const int n = length(lengthOf, p);
    for (int i = 0; i < n; ++i) run(fn, p, i);
  }
}

}  // namespace

void runPhasesNow(int phases, PhaseLength length, void* lengthOf, PhaseDepends depends, void* dependsOn,
                  RunPhaseIndex run, void* fn) {
  const JobMode now = mode();
  countRun(now);
  int widest = 0;
  for (int p = 0; p < phases; ++p) widest = std::max(widest, length(lengthOf, p));
  const int participants =
      std::min({widest, maxThreads(), tbb::this_task_arena::max_concurrency(), Team::kMaxHelpers + 1});
  if (now != JobMode::Tbb || participants <= 1) {
    runSerially(phases, length, lengthOf, run, fn);
    return;
  }
  Team& team = Team::instance();
  if (!team.tryAcquire()) {
    runSerially(phases, length, lengthOf, run, fn);
    return;
  }
  struct Release {
    Team& team;
    ~Release() { team.release(); }
  } releaseTeam{team};
  PhaseScratch& scratch = t_phaseScratch;
  const std::size_t rangeCount = static_cast<std::size_t>(phases) * static_cast<std::size_t>(participants);
  if (scratch.rangeCount < rangeCount) {
    scratch.ranges = std::make_unique<PaddedRange[]>(rangeCount);
    scratch.flags = std::make_unique<SliceFlags[]>(rangeCount);
    scratch.rangeCount = rangeCount;
  }
  if (scratch.phaseCount < static_cast<std::size_t>(phases)) {
    scratch.finished = std::make_unique<PaddedCounter[]>(static_cast<std::size_t>(phases));
    scratch.lengths = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(phases));
    scratch.phaseCount = static_cast<std::size_t>(phases);
  }
  PhaseRun r;
  r.ranges = scratch.ranges.get();
  r.finished = scratch.finished.get();
  r.lengths = scratch.lengths.get();
  r.flags = scratch.flags.get();
  r.phases = phases;
  r.slices = participants;
  r.depends = depends;
  r.dependsOn = dependsOn;
  r.run = run;
  r.fn = fn;
  constexpr std::size_t kLine = 64;
  std::size_t flagBytes = 0;
  for (int p = 0; p < phases; ++p) {
    const int n = std::max(0, length(lengthOf, p));
    r.lengths[p] = n;
    r.finished[p].value.store(0, std::memory_order_relaxed);
    for (int s = 0; s < participants; ++s) {
      const std::int32_t first = sliceFirst(n, s, participants);
      const std::int32_t end = sliceFirst(n, s + 1, participants);
      const std::size_t slot = static_cast<std::size_t>(p) * participants + s;
      r.ranges[slot].value.store(packRange(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)),
                                 std::memory_order_relaxed);
      r.flags[slot] = SliceFlags{static_cast<std::int32_t>(flagBytes), first};
      flagBytes += (static_cast<std::size_t>(end - first) + kLine - 1) / kLine * kLine;
    }
  }
  if (depends) {
    if (scratch.doneCount < flagBytes) {
      // One line more, to start the flags at a line.
      scratch.done = std::make_unique<std::atomic<std::uint8_t>[]>(flagBytes + kLine);
      scratch.doneCount = flagBytes;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(scratch.done.get());
    r.done = scratch.done.get() + (kLine - address % kLine) % kLine;
    for (std::size_t i = 0; i < flagBytes; ++i) r.done[i].store(0, std::memory_order_relaxed);
  }
  team.run(r, participants - 1);
  if (r.error) std::rethrow_exception(r.error);
}

}  // namespace detail
}  // namespace engine::jobs
