// One perception step (hearing and sight, then every listener updated) for a level full of
// hostile humanoids: 100 listeners (ears and eyes) and 50 sources, inline and on TBB with 1, 2
// and 8 threads; heap allocations per step in steady state are counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/drivers/headless_app.h"
#include "engine/jobs/parallel_for.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/framework_types.h"
#include "simulation/simulation_types.h"
#include "tactics/stimulus/audio_stimulus_source.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/stimulus/visual_stimulus_source.h"
#include "tactics/tactics_types.h"

using engine::testing::totalAllocations;

namespace {

using namespace Morn::StimulusSystem;

// Returns the object inactive. The caller adds and configures the component first and then
// activates the object itself.
engine::SceneObject& placed(const char* name, float x, float y) {
  engine::SceneObject& o = engine::SceneObject::create(name);
  o.setActive(false);
  o.transform().setPosition(engine::Vec3(x, y, 0.0f));
  return o;
}

struct Level {
  // Declared first and therefore destroyed last. The system pointer and the source transforms
  // below refer to objects made while this app runs, and Level does not own them.
  engine::HeadlessApp app;
  StimulusSystem* system = nullptr;
  std::vector<engine::Transform*> sources;

  Level(int listeners, int sourceCount) {
    Vt::Essentials::registerFrameworkTypes(app.types());
    registerSimulationTypes(app.types());
    registerTacticsTypes(app.types());
    app.scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
    app.start();
    system = &engine::SceneObject::create("Stimuli").addComponent<StimulusSystem>();
    // Indexed with (i / 2) % 2 because i % 2 already picks audio or visual. Sources 0 to 3 become
    // audio human, visual human, audio zombie, visual zombie, so both senses get both kinds.
    const StimulusSource kinds[] = {StimulusSource::Human, StimulusSource::Zombie};
    for (int i = 0; i < sourceCount; ++i) {
      const float x = -20.0f + 40.0f * static_cast<float>(i) / static_cast<float>(sourceCount);
      engine::SceneObject& o = placed("Source", x, 0.0f);
      if (i % 2 == 0) {
        auto& s = o.addComponent<AudioStimulus_Source>();
        s.setSource(kinds[(i / 2) % 2]);
        // A single key gives the curve the same value, 6, at any time, so the hearing radius does
        // not vary between steps.
        s.radiusInStep_Curve = engine::AnimationCurve({engine::Keyframe{0.0f, 6.0f, 0.0f, 0.0f}});
        s.radiusInStep_Curve.postWrapMode = engine::WrapMode::Loop;
      } else {
        auto& s = o.addComponent<VisualStimulus_Source>();
        s.setSource(kinds[(i / 2) % 2]);
        s.setFixedBounds({0.0f, 0.9f}, {0.3f, 0.9f});
      }
      o.setActive(true);
      sources.push_back(&o.transform());
    }
    for (int i = 0; i < listeners; ++i) {
      // Listeners start 5 units further left than the sources and also reach further right, so the
      // outer ones have no source beside them. 100 listeners stand 0.5 apart, 200 stand 0.25
      // apart.
      const float x = -25.0f + 50.0f * static_cast<float>(i) / static_cast<float>(listeners);
      engine::SceneObject& o = placed("Listener", x, 0.5f);
      if (i % 2 == 0) {
        o.addComponent<AudioStimulusListener>()._observedSources = {StimulusSource::Human, StimulusSource::Zombie};
      } else {
        // Listeners 1, 5, 9 and so on are turned half round about the y axis while 3, 7, 11 keep
        // their direction, so the eyes look both ways along the row.
        if (i % 4 == 1) o.transform().setEulerAngles(engine::Vec3(0.0f, 180.0f, 0.0f));
        o.addComponent<VisualStimulusListener>()._observedSources = {StimulusSource::Human, StimulusSource::Zombie};
      }
      o.setActive(true);
    }
  }

  // Moves each source a little along x and then evaluates once, so the listeners see all sources
  // at their new places. The offset is added to the current position, but the sine makes the sum
  // swing back: it stays within about 5 units of the start and repeats after some 314 steps. The
  // index shifts the phase, so the sources do not move as a block.
  void step(int n) {
    const float t = static_cast<float>(n) * 0.02f;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      engine::Vec3 p = sources[i]->position();
      p.x += 0.05f * std::sin(t + static_cast<float>(i));
      sources[i]->setPosition(p);
    }
    system->evaluateStimuli();
  }
};

// Expects the job mode to be set already, since the warm-up runs in it too. The step number
// continues from the warm-up into the measured loop, so the sources do not jump. 3000 warm-up
// steps cover more than nine full swings of the sources.
void measure(benchmark::State& state, Level& level) {
  int n = 0;
  // Warm-up: scratch arrays, job pools and the listeners' interest lists reach their size.
  for (int i = 0; i < 3000; ++i) level.step(n++);
  const long long before = totalAllocations();
  // Clears the job counts of the warm-up, so that the jobs per step below are divided by the
  // measured steps alone.
  engine::jobs::resetRunCounts();
  long long steps = 0;
  for (auto _ : state) {
    level.step(n++);
    ++steps;
  }
  state.counters["allocs_per_step"] = static_cast<double>(totalAllocations() - before) / static_cast<double>(steps);
  state.counters["listeners"] = static_cast<double>(state.range(0));
  // Proves which mode the jobs really ran in.
  state.counters["tbb_jobs_per_step"] =
      static_cast<double>(engine::jobs::runCounts().tbbJobs) / static_cast<double>(steps);
}

void BM_PerceptionInline(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), 50);
  // After the app: it sets the job mode it is configured with.
  engine::jobs::setMode(engine::JobMode::Inline);
  measure(state, level);
}

// The thread limit is set before measure(), so the warm-up already runs with it.
void BM_PerceptionTbb(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), 50);
  engine::jobs::setMode(engine::JobMode::Tbb);
  engine::jobs::setMaxThreads(static_cast<int>(state.range(1)));
  measure(state, level);
  // Reports the limit read back from the job system, not the requested argument, and has to do so
  // before the limit is reset below.
  state.counters["threads"] = engine::jobs::maxThreads();
  // Mode and limit are set through free functions and do not go away with the level, so they are
  // put back for the benchmarks that follow.
  engine::jobs::setMaxThreads(0);
  engine::jobs::setMode(engine::JobMode::Inline);
}

}  // namespace

BENCHMARK(BM_PerceptionInline)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
// Two listener counts times three thread counts make six runs. Real time is used because the
// library's default is the CPU time of the main thread, which leaves out work done on other
// threads.
BENCHMARK(BM_PerceptionTbb)
    ->ArgsProduct({{100, 200}, {1, 2, 8}})
    ->ArgNames({"listeners", "threads"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
