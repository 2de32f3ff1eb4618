// Dependent jobs on the TBB workers, completed from several threads at once: every round must
// finish with the right values. Loops are bounded by count; a hang shows up as the test timeout.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/jobs/native_array.h"
#include "engine/jobs/parallel_for.h"

namespace {

using engine::Allocator;
using engine::JobHandle;
using engine::JobMode;
using engine::NativeArray;
namespace jobs = engine::jobs;

class JobDependencyStressTest : public ::testing::Test {
 protected:
  void SetUp() override { jobs::setMode(JobMode::Tbb); }
  void TearDown() override {
    jobs::setMaxThreads(0);
    jobs::setMode(JobMode::Tbb);
  }
};

// Enough arithmetic per index that batches get stolen while their job is still running.
float work(int i, int round) {
  float x = static_cast<float>(i % 97) * 0.01f + static_cast<float>(round % 7);
  for (int k = 0; k < 40; ++k) x = std::sin(x) + 0.5f;
  return x;
}

// A parallel job followed by a parallel job that reads its output: the shape the solver schedules
// every step. The scheduling thread does a little work of its own before it completes them, so
// idle workers find the dependent job queued while the first one is still running; a worker that
// waits inside the first job must not pick up the one that depends on it.
TEST_F(JobDependencyStressTest, ParallelJobThenDependentParallelJobCompletesEveryRound) {
  const int n = 512;
  NativeArray<float> a(n, Allocator::Persistent), b(n, Allocator::Persistent);
  float* pa = a.data();
  float* pb = b.data();
  for (int threads : {2, 3, 1, 0}) {
    SCOPED_TRACE(threads);
    jobs::setMaxThreads(threads);
    for (int round = 0; round < 1500; ++round) {
      JobHandle first = jobs::scheduleParallelFor(n, 4, [pa, round](int i) { pa[i] = work(i, round); });
      JobHandle second = jobs::scheduleParallelFor(
          n, 8, [pa, pb, n](int i) { pb[i] = pa[i] - pa[(i + 1) % n]; }, first);
      first = JobHandle();
      float own = 0.0f;
      for (int k = 0; k < 64; ++k) own += work(k, round);
      second.complete();
      ASSERT_GT(own, 0.0f);
      ASSERT_EQ(pb[3], pa[3] - pa[4]) << "round " << round;
      ASSERT_EQ(pa[n - 1], work(n - 1, round)) << "round " << round;
    }
  }
}

// Many independent chains in flight at once, each a few jobs deep and joined by combine.
TEST_F(JobDependencyStressTest, ManyChainsInFlightAllComplete) {
  constexpr int kChains = 24;
  constexpr int kDepth = 5;
  constexpr int n = 64;
  NativeArray<float> values(kChains * kDepth * n, Allocator::Persistent);
  float* pv = values.data();
  for (int threads : {3, 0}) {
    SCOPED_TRACE(threads);
    jobs::setMaxThreads(threads);
    for (int round = 0; round < 150; ++round) {
      std::vector<JobHandle> tails;
      tails.reserve(kChains);
      for (int c = 0; c < kChains; ++c) {
        JobHandle previous;
        for (int d = 0; d < kDepth; ++d) {
          float* out = pv + (c * kDepth + d) * n;
          const float* in = d == 0 ? nullptr : out - n;
          JobHandle next = jobs::scheduleParallelFor(
              n, 4, [out, in, round](int i) { out[i] = (in ? in[i] : static_cast<float>(round)) + 1.0f; }, previous);
          previous = d % 2 == 1 ? JobHandle::combine(previous, next) : next;
        }
        tails.push_back(previous);
      }
      for (int c = kChains - 1; c >= 0; --c) tails[static_cast<std::size_t>(c)].complete();
      for (int c = 0; c < kChains; ++c)
        ASSERT_EQ(pv[(c * kDepth + kDepth - 1) * n + 5], static_cast<float>(round + kDepth)) << "round " << round;
    }
  }
}

// The same handles completed by several threads at once while workers complete them as
// dependencies, and jobs scheduled on other threads that depend on the main thread's jobs.
TEST_F(JobDependencyStressTest, SharedHandlesCompletedFromSeveralThreads) {
  constexpr int kHelpers = 3;
  constexpr int kDepth = 6;
  constexpr int kRounds = 400;
  constexpr int n = 128;
  NativeArray<float> chain(kDepth * n, Allocator::Persistent);
  NativeArray<float> side(kHelpers * n, Allocator::Persistent);
  float* pc = chain.data();
  float* ps = side.data();
  std::vector<JobHandle> handles(kDepth);
  std::barrier sync(kHelpers + 1);
  std::atomic<int> wrong{0};

  auto helper = [&](int id) {
    for (int round = 0; round < kRounds; ++round) {
      sync.arrive_and_wait();  // handles published
      std::vector<JobHandle> mine = handles;
      float* out = ps + id * n;
      const float* last = pc + (kDepth - 1) * n;
      JobHandle own = jobs::scheduleParallelFor(
          n, 4, [out, last](int i) { out[i] = last[i] * 2.0f; }, mine[static_cast<std::size_t>(kDepth - 1)]);
      for (int k = 0; k < kDepth; ++k) mine[static_cast<std::size_t>((k * (id + 2)) % kDepth)].complete();
      own.complete();
      if (out[7] != static_cast<float>(2 * (round + kDepth))) wrong.fetch_add(1);
      mine.clear();
      own = JobHandle();
      sync.arrive_and_wait();  // done with this round's handles
    }
  };

  std::vector<std::thread> threads;
  for (int id = 0; id < kHelpers; ++id) threads.emplace_back(helper, id);
  for (int round = 0; round < kRounds; ++round) {
    JobHandle previous;
    for (int d = 0; d < kDepth; ++d) {
      float* out = pc + d * n;
      const float* in = d == 0 ? nullptr : out - n;
      previous = jobs::scheduleParallelFor(
          n, 4, [out, in, round](int i) { out[i] = (in ? in[i] : static_cast<float>(round)) + 1.0f; }, previous);
      handles[static_cast<std::size_t>(d)] = previous;
    }
    previous = JobHandle();
    sync.arrive_and_wait();
    handles[static_cast<std::size_t>(round % kDepth)].complete();
    sync.arrive_and_wait();
    for (JobHandle& h : handles) h = JobHandle();
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(pc[(kDepth - 1) * n], static_cast<float>(kRounds - 1 + kDepth));
}

}  // namespace
