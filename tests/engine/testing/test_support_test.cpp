/*
 * Checks an allocation counter and a log capture by making a known number of allocations or log
 * lines and comparing what was recorded. The counter tests go through allocateOnce(), which makes
 * exactly one allocation per call, so the expected totals can be added up by hand. The two-thread
 * test depends on a fixed order, kept by two atomic flags. The log tests write through engine::Log
 * while a LogCapture is alive and then read its lines back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/testing/support/allocation_counter.h"
#include "engine/testing/support/log_capture.h"

namespace {

using engine::LogType;
using engine::testing::AllocationCounter;
using engine::testing::LogCapture;

// The pointer escapes through a volatile, so the compiler cannot drop the new/delete pair.
int* volatile gEscaped = nullptr;
void allocateOnce() {
  gEscaped = new int(7);
  delete gEscaped;
}

TEST(AllocationCounterTest, CountsThisThreadOnlyOrEveryThread) {
  AllocationCounter all(AllocationCounter::Threads::All);
  const long long totalBefore = engine::testing::totalAllocations();
  // These flags order the two threads: the other thread's counter exists before the main thread
  // allocates, and its own two allocations wait until the main thread has read its count of 1.
  std::atomic<bool> ready{false}, go{false};
  // A plain variable is enough, because join() orders the thread's write before the main thread's
  // read.
  long long theirs = -1;
  std::thread other([&] {
    AllocationCounter mine;
    ready = true;
    while (!go) std::this_thread::yield();
    allocateOnce();
    allocateOnce();
    theirs = mine.count();
  });
  while (!ready) std::this_thread::yield();
  AllocationCounter mine;
  allocateOnce();
  EXPECT_EQ(mine.count(), 1);
  go = true;
  other.join();
  EXPECT_EQ(theirs, 2) << "the main thread's allocation is not the other thread's";
  EXPECT_EQ(mine.count(), 1) << "nor the other way round";
  // One allocation here and two in the other thread give 3, but starting the thread may allocate
  // as well, so this is a lower bound.
  EXPECT_GE(all.count(), 3);
  EXPECT_GE(engine::testing::totalAllocations() - totalBefore, 3);
}

TEST(AllocationCounterTest, ArrayAndOverAlignedFormsCountAndRestartStartsAgain) {
  AllocationCounter mine;
  allocateOnce();
  // Drops the allocation made just above; the final count of 2 is then the array and the
  // over-aligned object alone.
  mine.restart();
  EXPECT_EQ(mine.count(), 0);
  int* volatile array = new int[4];
  delete[] array;
  struct alignas(64) Wide {
    char bytes[64];
  };
  Wide* volatile wide = new Wide;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
  delete wide;
  EXPECT_EQ(mine.count(), 2);
}

// A pool that grows once (a late worker on a loaded machine) passes in a later window; an
// allocation in every window never does.
TEST(AllocationCounterTest, WindowsEndAtTheFirstCleanOneAndAStepAllocationNeverGetsThere) {
  int runs = 0;
  // The first window counts 1 and the second 0, so the run stops after two of the four windows
  // allowed.
  const auto oneOff = engine::testing::allocationsUntilCleanWindow(4, [&] {
    if (runs++ == 0) allocateOnce();
  });
  EXPECT_TRUE(oneOff.clean()) << oneOff.text();
  EXPECT_EQ(oneOff.counts, (std::vector<long long>{1, 0}));

  const auto everyTime = engine::testing::allocationsUntilCleanWindow(4, [] { allocateOnce(); });
  EXPECT_FALSE(everyTime.clean());
  EXPECT_EQ(everyTime.counts, (std::vector<long long>{1, 1, 1, 1}));
  EXPECT_EQ(everyTime.text(), "allocations per window: 1 1 1 1");

  EXPECT_FALSE(engine::testing::allocationsUntilCleanWindow(0, [] {}).clean()) << "no window, no proof";
}

TEST(LogCaptureTest, CountsByFragmentAndTypeAndForgetsOnClear) {
  LogCapture log({.quiet = true});
  engine::Log::warning("bridge sways");
  engine::Log::error("bridge broke");
  EXPECT_EQ(log.count("bridge"), 2);
  EXPECT_EQ(log.count("bridge", LogType::Error), 1);
  EXPECT_EQ(log.countOfType(LogType::Warning), 1);
  EXPECT_LOGGED(log, "sways");
  EXPECT_NOT_LOGGED(log, "holds");
  EXPECT_EQ(log.dump(), "[Warning] bridge sways\n[Error] bridge broke\n");
  log.clear();
  EXPECT_TRUE(log.lines().empty());
}

TEST(LogCaptureTest, RecordsContextsWhenAsked) {
  // Only the addresses matter: they serve as two distinct context pointers to compare, and the
  // test reads no Object through them.
  static char a, b;
  const auto* first = reinterpret_cast<const engine::Object*>(&a);
  const auto* second = reinterpret_cast<const engine::Object*>(&b);
  LogCapture log{LogCapture::Options{.recordContexts = true}};
  engine::Log::error("first", first);
  engine::Log::error("none");
  engine::Log::error("second", second);
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].context, first);
  EXPECT_EQ(log.lines()[1].context, nullptr);
  EXPECT_EQ(log.lines()[2].context, second);
}

TEST(LogCaptureTest, StopsListeningWhenGone) {
  // The inner capture comes and goes first, so the count of 1 shows that its end leaves the outer
  // one listening.
  LogCapture outer({.quiet = true});
  { LogCapture inner({.quiet = true}); }
  engine::Log::info("after");
  EXPECT_EQ(outer.count("after"), 1);
}

}  // namespace
