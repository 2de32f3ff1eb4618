// Counts heap allocations, for tests and benchmarks that show a hot path allocates nothing.
// Linking the allocation_counter library replaces the global allocation functions (every
// form of operator new and delete, all on malloc and free) for the whole program; the
// count costs one relaxed atomic add per allocation. Free of gtest.
#pragma once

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

}  // namespace engine::testing
