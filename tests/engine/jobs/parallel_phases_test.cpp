/*
 * Checks parallelPhases, which runs several index ranges one after the other within a single job.
 * Without a dependency callback a phase starts only when the one before it is finished; with one,
 * an index waits for the indices it names in the previous phase and for all phases before that.
 * The bodies keep atomic counters of finished work and look at them on entry, so an index that
 * starts too soon is counted rather than left to chance. Runs repeat over both modes and several
 * thread limits, which the fixture resets afterwards.
 */
#include "engine/jobs/parallel_phases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/jobs/native_array.h"
#include "engine/testing/support/allocation_counter.h"

namespace {

using engine::Allocator;
using engine::JobMode;
using engine::NativeArray;
namespace jobs = engine::jobs;

class PhasesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    jobs::setMaxThreads(0);
    jobs::setMode(JobMode::Tbb);
  }
};

// Phases of different lengths (one empty): every index runs once, and each sees the whole phase
// before it finished, inline and on every thread count; an error stops the run and comes back.
TEST_F(PhasesTest, RunInOrderEachIndexOnceAndAnErrorEndsTheRun) {
  // The empty phase 1 must neither stall the run nor let phase 2 start before phase 0 is done.
  const std::vector<int> lengths{37, 0, 5, 200, 1, 64, 64, 3};
  for (const int threads : {0, 1, 2, 8}) {
    for (JobMode mode : {JobMode::Inline, JobMode::Tbb}) {
      SCOPED_TRACE(std::to_string(threads) + (mode == JobMode::Tbb ? " tbb" : " inline"));
      jobs::setMode(mode);
      jobs::setMaxThreads(threads);
      jobs::resetRunCounts();
      std::vector<std::vector<std::atomic<int>>> hits;
      // Atomics can be neither copied nor moved, so each inner vector is built in place from its
      // length.
      for (int n : lengths) hits.emplace_back(static_cast<std::size_t>(n));
      std::vector<std::atomic<int>> finished(lengths.size());
      std::atomic<int> early{0};
      const auto lengthOf = [&](int phase) { return lengths[static_cast<std::size_t>(phase)]; };
      jobs::parallelPhases(static_cast<int>(lengths.size()), lengthOf, [&](int phase, int i) {
        // An index of phase 2 must find finished[0] at 37 and finished[1] at 0, their full
        // lengths.
        for (int before = 0; before < phase; ++before)
          if (finished[static_cast<std::size_t>(before)].load() != lengths[static_cast<std::size_t>(before)]) ++early;
        hits[static_cast<std::size_t>(phase)][static_cast<std::size_t>(i)].fetch_add(1);
        // Raised last, so a full count means that all hits of the phase are already recorded.
        finished[static_cast<std::size_t>(phase)].fetch_add(1);
      });
      EXPECT_EQ(early.load(), 0) << "an index ran before the phase before it had finished";
      for (const auto& phase : hits)
        for (const std::atomic<int>& h : phase) ASSERT_EQ(h.load(), 1);
      const jobs::JobRunCounts counts = jobs::runCounts();
      // The whole call counts as one job, not one per phase.
      EXPECT_EQ(mode == JobMode::Tbb ? counts.tbbJobs : counts.inlineJobs, 1);

      std::atomic<int> afterError{0};
      EXPECT_THROW(jobs::parallelPhases(
                       6, [](int) { return 50; },
                       [&](int phase, int i) {
                         if (phase == 2 && i == 17) throw std::runtime_error("phase 2 index 17");
                         // Other indices of phase 2 may still run beside the failing one, so only
                         // later phases count as an error.
                         if (phase > 2) ++afterError;
                       }),
                   std::runtime_error);
      EXPECT_EQ(afterError.load(), 0) << "phases after the failed one still ran";
    }
  }
}

// With dependencies: index i of phase p names indices i - 1 .. i + 1 of phase p - 1. Each index
// runs once, after the indices it names and after every phase before p - 1; an index of the
// phase before that it does not name may still be running.
TEST_F(PhasesTest, DependenciesOrderEachIndexAfterWhatItNames) {
  const std::vector<int> lengths{40, 40, 0, 13, 40, 7, 40, 40};
  for (const int threads : {0, 1, 3, 8}) {
    for (JobMode mode : {JobMode::Inline, JobMode::Tbb}) {
      SCOPED_TRACE(std::to_string(threads) + (mode == JobMode::Tbb ? " tbb" : " inline"));
      jobs::setMode(mode);
      jobs::setMaxThreads(threads);
      std::vector<std::vector<std::atomic<int>>> done;
      for (int n : lengths) done.emplace_back(static_cast<std::size_t>(n));
      std::vector<std::atomic<int>> finished(lengths.size());
      std::atomic<int> early{0};
      const auto lengthOf = [&](int phase) { return lengths[static_cast<std::size_t>(phase)]; };
      // The range is half open and not clipped: i = 0 names -1 up to 1, and i = 30 of phase 4
      // names 29 to 31 although phase 3 has just 13 indices. Names outside the previous phase must
      // count as nothing to wait for.
      const auto dependsOn = [](int, int i) { return jobs::PhaseIndexRange{i - 1, i + 2}; };
      jobs::parallelPhases(static_cast<int>(lengths.size()), lengthOf, dependsOn, [&](int phase, int i) {
        // Stops two phases back, as the previous phase may still be running. Phase 4 checks phases
        // 0, 1 and 2 in full.
        for (int before = 0; before + 1 < phase; ++before)
          if (finished[static_cast<std::size_t>(before)].load() != lengths[static_cast<std::size_t>(before)]) ++early;
        if (phase > 0) {
          const auto& named = done[static_cast<std::size_t>(phase) - 1];
          // Clips the named range to the previous phase before reading its flags.
          for (int k = std::max(0, i - 1); k < std::min(static_cast<int>(named.size()), i + 2); ++k)
            if (named[static_cast<std::size_t>(k)].load() == 0) ++early;
        }
        done[static_cast<std::size_t>(phase)][static_cast<std::size_t>(i)].fetch_add(1);
        finished[static_cast<std::size_t>(phase)].fetch_add(1);
      });
      EXPECT_EQ(early.load(), 0) << "an index ran before what it depends on had finished";
      for (const auto& phase : done)
        for (const std::atomic<int>& d : phase) ASSERT_EQ(d.load(), 1);

      std::atomic<int> afterError{0};
      EXPECT_THROW(jobs::parallelPhases(
                       6, [](int) { return 50; }, [](int, int i) { return jobs::PhaseIndexRange{i, i + 1}; },
                       [&](int phase, int i) {
                         if (phase == 2 && i == 17) throw std::runtime_error("phase 2 index 17");
                         // Phase 3 is left out because its indices wait only for their own
                         // counterpart in phase 2 and may run before index 17 fails. Phase 4 needs
                         // all of phase 2, which never finishes.
                         if (phase > 3) ++afterError;
                       }),
                   std::runtime_error);
      EXPECT_EQ(afterError.load(), 0) << "phases long after the failed one still ran";
    }
  }
}

TEST_F(PhasesTest, AllocateNothingOnceWarm) {
  NativeArray<float> a(4096, Allocator::Persistent);
  float* pa = a.data();
  for (JobMode mode : {JobMode::Inline, JobMode::Tbb}) {
    SCOPED_TRACE(static_cast<int>(mode));
    jobs::setMode(mode);
    auto run = [&] {
      jobs::parallelPhases(
          40, [](int) { return 16; },
          [pa](int phase, int i) {
            // Each index owns 256 floats, and 16 * 256 = 4096 fills the array exactly, index 15
            // ending at 4095. Indices of one phase never share an element, and the order of the
            // phases keeps the additions from overlapping.
            for (int k = i * 256; k < (i + 1) * 256; ++k) pa[k] += static_cast<float>(phase);
          });
    };
    // Warms up first, so that only repeated runs are measured.
    for (int i = 0; i < 5; ++i) run();
    const engine::testing::WindowCounts windows = engine::testing::allocationsUntilCleanWindow(4, [&] {
      for (int i = 0; i < 20; ++i) run();
    });
    EXPECT_TRUE(windows.clean()) << windows.text();
  }
}

}  // namespace
