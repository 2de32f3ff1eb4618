// Counts heap allocations, for tests and benchmarks that show a hot path allocates nothing.
// Linking the allocation_counter library replaces the global allocation functions (every
// form of operator new and delete, all on malloc and free) for the whole program; the
// count costs one relaxed atomic add per allocation. Free of gtest.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace engine::testing {

class AllocationCounter {
 public:
  enum class Threads {
    // The constructing thread only: thread pools start their workers lazily, and those
    // allocate their own bookkeeping whenever they happen to start.
    This,
    All,
  };

  explicit AllocationCounter(Threads threads = Threads::This);

  // Allocations since construction or the last restart(). A This-thread counter must be
  // read on the thread that made it.
  [[nodiscard]] long long count() const;
  void restart();

 private:
  [[nodiscard]] long long now() const;

  Threads threads_;
  long long start_;
};

// Allocations by every thread since the program started.
[[nodiscard]] long long totalAllocations();

// Counts, on this thread, each run of `window` (a fixed amount of steady-state work) until one
// allocates nothing, at most `windows` runs. The job library's pools grow to the most work
// ever in flight at once, which a loaded machine can raise once after any warm-up (workers
// that start late); an allocation per step shows in every window, so one clean window of
// several is the proof that the steady state allocates nothing.
struct WindowCounts {
  std::vector<long long> counts;
  [[nodiscard]] bool clean() const { return !counts.empty() && counts.back() == 0; }
  // "allocations per window: 3 0"
  [[nodiscard]] std::string text() const;
};

// Where allocations come from, for finding the ones left in a steady state: while on, every
// allocation on any thread records its call stack (up to a fixed number of samples kept in
// static room, so recording allocates nothing). `report()` groups equal stacks, most frequent
// first, with function names from the programs' symbol tables (addr2line). A debug aid for
// benchmarks, switched on by the environment's GAME_ALLOC_TRACE (see `requested()`).
class AllocationTrace {
 public:
  // GAME_ALLOC_TRACE is set and not "0".
  [[nodiscard]] static bool requested();
  // Drops earlier samples and starts recording.
  static void start();
  static void stop();
  // Records again, after the samples taken so far.
  static void resume();
  // Stamps the following samples (a step or frame number); the report lists a group's stamps.
  static void setStamp(long long stamp);
  // The recorded stacks, `top` most frequent groups, each with `frames` frames, under a
  // heading with `title`.
  [[nodiscard]] static std::string report(const std::string& title, int top = 12, int frames = 10);
};

template <class Window>
[[nodiscard]] WindowCounts allocationsUntilCleanWindow(int windows, Window&& window) {
  WindowCounts out;
  out.counts.reserve(static_cast<std::size_t>(windows > 0 ? windows : 0));
  for (int i = 0; i < windows; ++i) {
    AllocationCounter counter;
    window();
    out.counts.push_back(counter.count());
    if (out.counts.back() == 0) break;
  }
  return out;
}

}  // namespace engine::testing
