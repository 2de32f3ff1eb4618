/*
 * Checks the job system in its two modes: Inline, where a scheduled job runs on the thread that
 * completes it, and Tbb, where workers may run it. Tests schedule jobs, link them through handles
 * and complete the last one, then compare results, run counts, errors or allocations. Mode and
 * thread limit are global, so a test picks them before scheduling and the fixture puts them back.
 * Many callables capture locals by reference, so their jobs must be finished before those locals
 * go out of scope.
 */
#include "engine/jobs/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/jobs/native_array.h"
#include "engine/testing/support/allocation_counter.h"


namespace {

using engine::Allocator;
using engine::JobHandle;
using engine::JobMode;
using engine::NativeArray;
namespace jobs = engine::jobs;

class JobsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Zero lifts the thread limit.
    jobs::setMaxThreads(0);
    jobs::setMode(JobMode::Tbb);
  }
};

// A chain of two jobs whose second reads the first's output: a float series per index.
std::vector<float> runChain(JobMode mode, int threads, int n) {
  jobs::setMode(mode);
  jobs::setMaxThreads(threads);
  NativeArray<float> a(n, Allocator::TempJob), b(n, Allocator::TempJob);
  float* pa = a.data();
  float* pb = b.data();
  JobHandle first = jobs::scheduleParallelFor(n, 7, [pa](int i) {
    // The value depends on i alone, so neither batching nor the choice of thread can change it.
    float x = static_cast<float>(i) * 0.37f;
    for (int k = 0; k < 20; ++k) x = std::sin(x) * 1.7f + 0.1f / (1.0f + x * x);
    pa[i] = x;
  });
  // Index i also reads its right neighbour, and the last index wraps round to 0: with n = 5000, i
  // = 4999 reads pa[0]. The first job must therefore be finished as a whole, not just at the same
  // index.
  JobHandle second = jobs::scheduleParallelFor(
      n, 13, [pa, pb, n](int i) { pb[i] = pa[i] - pa[(i + 1) % n] * 0.5f; }, first);
  second.complete();
  EXPECT_TRUE(first.isCompleted());
  // Copies the values out, since both arrays are released on return.
  return {b.span().begin(), b.span().end()};
}

TEST_F(JobsTest, InlineAndTbbGiveBitIdenticalResultsWhateverTheThreadCount) {
  const int n = 5000;
  const std::vector<float> reference = runChain(JobMode::Inline, 0, n);
  for (int threads : {1, 2, 8, 0}) {
    SCOPED_TRACE(threads);
    const std::vector<float> tbb = runChain(JobMode::Tbb, threads, n);
    ASSERT_EQ(tbb.size(), reference.size());
    // Compares bytes rather than values, so even a difference in the last bit or in the sign of a
    // zero fails.
    EXPECT_EQ(std::memcmp(tbb.data(), reference.data(), sizeof(float) * n), 0);
  }
}

TEST_F(JobsTest, InlineJobRunsOnlyAtCompleteOnTheCallingThread) {
  jobs::setMode(JobMode::Inline);
  std::thread::id ranOn;
  int runs = 0;
  JobHandle h = jobs::schedule([&] {
    ranOn = std::this_thread::get_id();
    ++runs;
  });
  EXPECT_FALSE(h.isCompleted());
  EXPECT_EQ(runs, 0);
  h.complete();
  // Completing again must not run the job a second time; runs stays at 1.
  h.complete();
  EXPECT_TRUE(h.isCompleted());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(JobsTest, RunCountsReportTheModeEachJobRanIn) {
  jobs::resetRunCounts();
  jobs::setMode(JobMode::Inline);
  JobHandle a = jobs::schedule([] {});
  JobHandle b = jobs::scheduleParallelFor(100, 10, [](int) {});
  EXPECT_EQ(jobs::runCounts().inlineJobs, 0) << "an inline job runs only when completed";
  // Both inline jobs are completed before the mode changes, so the counts below have one clear
  // source each.
  a.complete();
  b.complete();
  jobs::setMode(JobMode::Tbb);
  jobs::scheduleParallelFor(100, 10, [](int) {}).complete();
  const jobs::JobRunCounts counts = jobs::runCounts();
  // A job counts once however many indices or batches it has: the 100 indices of b add 1, just as
  // the single call of a does.
  EXPECT_EQ(counts.inlineJobs, 2);
  EXPECT_EQ(counts.tbbJobs, 1);
  jobs::resetRunCounts();
  EXPECT_EQ(jobs::runCounts().inlineJobs + jobs::runCounts().tbbJobs, 0);
}

TEST_F(JobsTest, ImmediateParallelForRunsEveryIndexOnceBeforeReturningInEitherMode) {
  for (JobMode mode : {JobMode::Inline, JobMode::Tbb}) {
    SCOPED_TRACE(static_cast<int>(mode));
    jobs::setMode(mode);
    jobs::resetRunCounts();
    // The atomics start at zero, and 3000 of them against a batch size of 16 leave a last batch
    // that is not full.
    std::vector<std::atomic<int>> hits(3000);
    std::atomic<bool> callerTookPart{false};
    const std::thread::id caller = std::this_thread::get_id();
    jobs::parallelFor(static_cast<int>(hits.size()), 16, [&](int i) {
      hits[static_cast<std::size_t>(i)].fetch_add(1);
      if (std::this_thread::get_id() == caller) callerTookPart = true;
    });
    for (const std::atomic<int>& h : hits) ASSERT_EQ(h.load(), 1);
    // The calling thread must work on indices itself rather than only wait for the workers.
    EXPECT_TRUE(callerTookPart.load());
    const jobs::JobRunCounts counts = jobs::runCounts();
    EXPECT_EQ(mode == JobMode::Tbb ? counts.tbbJobs : counts.inlineJobs, 1);
    EXPECT_EQ(mode == JobMode::Tbb ? counts.inlineJobs : counts.tbbJobs, 0);
    // An error thrown at one index must come out of the call itself, as there is no handle to
    // complete.
    EXPECT_THROW(jobs::parallelFor(100, 4,
                                   [](int i) {
                                     if (i == 57) throw std::runtime_error("index 57");
                                   }),
                 std::runtime_error);
  }
}

TEST_F(JobsTest, EmptyHandleIsCompleted) {
  JobHandle h;
  EXPECT_TRUE(h.isCompleted());
  h.complete();
}

TEST_F(JobsTest, ThreadLimitBoundsTheThreadsThatRunIndices) {
  for (int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    jobs::setMode(JobMode::Tbb);
    jobs::setMaxThreads(threads);
    EXPECT_EQ(jobs::maxThreads(), threads);
    std::mutex m;
    std::set<std::thread::id> seen;
    // Batches of one index with some work in each give extra threads plenty of chances to join in,
    // so a limit that is not kept would show in the set of thread ids.
    jobs::scheduleParallelFor(2000, 1, [&](int) {
      // Volatile keeps the compiler from dropping the loop, whose result nobody reads.
      volatile double x = 0;
      for (int k = 0; k < 2000; ++k) x = x + std::sqrt(static_cast<double>(k));
      std::lock_guard lock(m);
      seen.insert(std::this_thread::get_id());
    }).complete();
    EXPECT_GE(seen.size(), 1u);
    EXPECT_LE(seen.size(), static_cast<std::size_t>(threads));
  }
  jobs::setMaxThreads(0);
  // Expects more than two threads once the limit is lifted, so the machine has to offer that many.
  EXPECT_GT(jobs::maxThreads(), 2);
}

TEST_F(JobsTest, CombineCompletesBothInEveryMode) {
  for (JobMode mode : {JobMode::Inline, JobMode::Tbb}) {
    SCOPED_TRACE(static_cast<int>(mode));
    jobs::setMode(mode);
    std::atomic<int> a{0}, b{0};
    JobHandle ha = jobs::scheduleParallelFor(100, 10, [&](int) { a.fetch_add(1); });
    JobHandle hb = jobs::scheduleParallelFor(50, 10, [&](int) { b.fetch_add(1); });
    JobHandle both = JobHandle::combine(ha, hb);
    // Only the combined handle is completed; the two jobs behind it must be finished as well.
    both.complete();
    EXPECT_TRUE(both.isCompleted());
    EXPECT_TRUE(ha.isCompleted());
    EXPECT_TRUE(hb.isCompleted());
    EXPECT_EQ(a.load(), 100);
    EXPECT_EQ(b.load(), 50);
  }
}

TEST_F(JobsTest, DependencyRunsFirstAndDroppedHandlesStillRun) {
  for (JobMode mode : {JobMode::Inline, JobMode::Tbb}) {
    SCOPED_TRACE(static_cast<int>(mode));
    jobs::setMode(mode);
    std::atomic<int> order{0};
    int firstAt = -1, secondAt = -1;
    JobHandle second;
    {
      // This handle is gone before second is completed, so the dependent job has to keep its
      // dependency alive by itself.
      JobHandle first = jobs::schedule([&] { firstAt = order.fetch_add(1); });
      second = jobs::schedule([&] { secondAt = order.fetch_add(1); }, first);
    }
    second.complete();
    EXPECT_EQ(firstAt, 0);
    EXPECT_EQ(secondAt, 1);

    std::atomic<int> ran{0};
    {
      // The returned handle is dropped at once. The count is read right after the block, so
      // letting go of the last handle must finish the job, even in Inline mode where nothing else
      // would start it.
      jobs::scheduleParallelFor(10, 1, [&](int) { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 10);
  }
}

TEST_F(JobsTest, JobErrorIsRethrownOnceByComplete) {
  for (JobMode mode : {JobMode::Inline, JobMode::Tbb}) {
    SCOPED_TRACE(static_cast<int>(mode));
    jobs::setMode(mode);
    JobHandle failing = jobs::scheduleParallelFor(8, 1, [](int i) {
      if (i == 5) throw std::runtime_error("index 5 failed");
    });
    // The error belongs to the dependency, yet it comes out when the job depending on it is
    // completed. The second complete finds it already delivered and must not throw.
    JobHandle after = jobs::schedule([] {}, failing);
    EXPECT_THROW(after.complete(), std::runtime_error);
    EXPECT_NO_THROW(after.complete());
    EXPECT_TRUE(after.isCompleted());
  }
}

// Declaring the copy constructor leaves the type without a move constructor, so storing the
// callable in a job has to copy it and throws.
struct ThrowsWhenCopied {
  ThrowsWhenCopied() = default;
  ThrowsWhenCopied(const ThrowsWhenCopied&) { throw std::runtime_error("no copies"); }
  void operator()(int) const {}
};

TEST_F(JobsTest, CallableThatCannotBeCopiedFailsTheScheduleOnly) {
  ThrowsWhenCopied callable;
  // The error comes from scheduling itself, not from a later complete. The job scheduled next
  // shows that the system still works.
  EXPECT_THROW(jobs::scheduleParallelFor(4, 1, callable), std::runtime_error);
  // A plain int is enough because Inline mode runs the indices on this thread.
  int ran = 0;
  jobs::setMode(JobMode::Inline);
  jobs::scheduleParallelFor(4, 1, [&](int) { ++ran; }).complete();
  EXPECT_EQ(ran, 4);
}

TEST_F(JobsTest, SchedulingAllocatesNothingOnceWarm) {
  const int n = 4096;
  NativeArray<float> a(n, Allocator::Persistent), b(n, Allocator::Persistent);
  float* pa = a.data();
  float* pb = b.data();
  int steps = 0;
  for (JobMode mode : {JobMode::Inline, JobMode::Tbb}) {
    SCOPED_TRACE(static_cast<int>(mode));
    jobs::setMode(mode);
    auto step = [&] {
      JobHandle h1 = jobs::scheduleParallelFor(n, 256, [pa](int i) { pa[i] += 1.0f; });
      JobHandle h2 = jobs::scheduleParallelFor(
          n, 256, [pa, pb](int i) { pb[i] = pa[i] * 2.0f; }, h1);
      JobHandle::combine(h1, h2).complete();
      ++steps;
    };
    // The first steps may allocate while the job system fills whatever it reuses later, so they
    // are left out of the count.
    for (int i = 0; i < 10; ++i) step();
    // Counted on this thread only (where handles, states and callables are made), in windows
    // of 100 steps of which one must be clean.
    const engine::testing::WindowCounts windows = engine::testing::allocationsUntilCleanWindow(4, [&] {
      for (int i = 0; i < 100; ++i) step();
    });
    EXPECT_TRUE(windows.clean()) << windows.text();
  }
  // Each step adds 1 to pa[0] and then stores twice that in pb[0], and both modes share the
  // arrays. After 220 steps in total pb[0] must be 440; a skipped step would leave it lower.
  EXPECT_EQ(pb[0], 2.0f * static_cast<float>(steps));  // every step ran, none skipped
}

}  // namespace
