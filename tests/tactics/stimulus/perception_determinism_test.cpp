/*
 * Runs the same moving crowd of senses and sources under inline and multithreaded job execution
 * and requires bit-identical results at every step. Positions depend on the step number and the
 * object's index alone, so each run gets the same input and a difference can only come from the
 * evaluation. A run condenses the listener state into one hash per step, and the inline run serves
 * as the reference for 1, 2 and 8 threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/scene/instantiate.h"
#include "tests/tactics/support/perception_test.h"

namespace {

using namespace perceptiontest;

class PerceptionDeterminismTest : public PerceptionTest {
 protected:
  // Job mode and thread limit are set on the engine, not on the fixture, so they are put back here
  // to keep later tests from inheriting them.
  void TearDown() override {
    engine::jobs::setMaxThreads(0);
    engine::jobs::setMode(engine::JobMode::Inline);
    PerceptionTest::TearDown();
  }

  // Folds raw bytes into the hash in order, so swapped values or a float that differs in its last
  // bit change the result. There is no tolerance for rounding.
  static void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }

  // Moving crowds of senses and sources; one hash of every listener's interests, base value,
  // reach and target per step.
  std::vector<std::uint64_t> run(int steps) {
    engine::SceneObject& root = engine::SceneObject::create("Crowd");
    std::vector<AStimulusSource*> sources;
    std::vector<AStimulusListener*> listeners;
    const StimulusSource kinds[] = {StimulusSource::Human, StimulusSource::Zombie};
    for (int i = 0; i < 25; ++i) {
      auto& s = sound({0, 0}, 3.0f + static_cast<float>(i % 5), kinds[i % 2], 0.5f + 0.1f * static_cast<float>(i % 7));
      // Everything hangs below one root, so a single destroy at the end of the run clears the
      // crowd.
      s.transform().setParent(&root.transform());
      sources.push_back(&s);
      auto& v = body({0, 0}, {0.3f + 0.05f * static_cast<float>(i % 3), 0.9f}, kinds[i % 2]);
      v.transform().setParent(&root.transform());
      sources.push_back(&v);
    }
    for (int i = 0; i < 50; ++i) {
      auto& e = ears({0, 0}, {StimulusSource::Human, StimulusSource::Zombie});
      e.transform().setParent(&root.transform());
      listeners.push_back(&e);
      auto& v = eyes({0, 0}, 40.0f + static_cast<float>(i % 4) * 10.0f, 6.0f, i % 2 == 1, {kinds[i % 2], StimulusSource::Zombie});
      v.transform().setParent(&root.transform());
      listeners.push_back(&v);
    }
    std::vector<std::uint64_t> hashes;
    hashes.reserve(static_cast<std::size_t>(steps));
    for (int step = 0; step < steps; ++step) {
      const float t = static_cast<float>(step) * 0.02f;
      for (std::size_t i = 0; i < sources.size(); ++i) {
        const float k = static_cast<float>(i);
        moveTo(*sources[i], {12.0f * std::sin(t * (0.3f + 0.01f * k)) + 0.4f * k - 10.0f, std::cos(t + k)});
      }
      for (std::size_t i = 0; i < listeners.size(); ++i) {
        const float k = static_cast<float>(i);
        moveTo(*listeners[i], {0.45f * k - 11.0f + 2.0f * std::sin(t * 0.5f + k), 0.3f * std::sin(t * 0.7f + k)});
      }
      evaluate();
      // The hash restarts at each step, so a mismatch points to the step where the states differ,
      // not to some earlier one.
      std::uint64_t h = 14695981039346656037ull;
      for (AStimulusListener* l : listeners) {
        for (float v : l->snapshotInterests()) mix(h, &v, sizeof v);
        mix(h, &l->TargetBaseValue, sizeof l->TargetBaseValue);
        const std::uint8_t reach = l->InReach ? 1 : 0;
        mix(h, &reach, 1);
        // The target goes in as its index in the source list, or -1 for none. A pointer would
        // differ between runs, because each run creates its own objects.
        std::int32_t target = -1;
        for (std::size_t s = 0; s < sources.size(); ++s)
          if (sources[s] == l->targetSource()) target = static_cast<std::int32_t>(s);
        mix(h, &target, sizeof target);
      }
      hashes.push_back(h);
    }
    // Removed at once, not at some later point, so the next run does not perceive leftovers of
    // this crowd.
    engine::destroyImmediate(root);
    return hashes;
  }
};

TEST_F(PerceptionDeterminismTest, InlineAndTbbAtOneTwoAndEightThreadsGiveTheSameInterests) {
  engine::jobs::setMode(engine::JobMode::Inline);
  engine::jobs::resetRunCounts();
  const std::vector<std::uint64_t> reference = run(600);
  EXPECT_GT(engine::jobs::runCounts().inlineJobs, 0);

  // The crowd really perceives: targets are taken and dropped over the run.
  std::size_t changes = 0;
  // Counts steps whose hash differs from the one before, out of 599 neighbouring pairs. A crowd
  // that perceived nothing would give equal hashes and make the comparison below meaningless.
  for (std::size_t i = 1; i < reference.size(); ++i) changes += reference[i] != reference[i - 1];
  EXPECT_GT(changes, 300u);

  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    engine::jobs::setMode(engine::JobMode::Tbb);
    engine::jobs::setMaxThreads(threads);
    engine::jobs::resetRunCounts();
    const std::vector<std::uint64_t> hashes = run(600);
    EXPECT_GT(engine::jobs::runCounts().tbbJobs, 0);
    // Together with the check above this proves that the jobs went through the threaded path; a
    // silent fallback to inline would compare the reference with itself.
    EXPECT_EQ(engine::jobs::runCounts().inlineJobs, 0);
    ASSERT_EQ(hashes.size(), reference.size());
    for (std::size_t i = 0; i < hashes.size(); ++i) ASSERT_EQ(hashes[i], reference[i]) << "step " << i;
  }
}

}  // namespace
