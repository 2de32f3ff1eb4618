// Particle effects: time and heap allocations per simulation step of a number of looping
// dust systems (rate and bursts, gravity, velocity, colour and size over lifetime) whose
// pools are full and turning over, and per drawn frame of them through a software camera.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/drivers/headless_app.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/testing/support/allocation_counter.h"

namespace {

// Builds dust systems that only step() advances, so that the cost of simulating them can be
// measured with or without drawing. The constructor runs them through a warm-up, after which
// BM_ParticleStep calls step() alone and BM_ParticleFrame follows it with a frame of the app. Both
// start their allocation counter after the setup.
struct Effects {
  std::unique_ptr<engine::HeadlessApp> app;
  std::vector<engine::ParticleSystem*> systems;

  Effects(int count, bool render) {
    engine::StaticReset::resetAll();
    auto dir = std::filesystem::temp_directory_path() / "bench-particles";
    std::filesystem::create_directories(dir);
    engine::HeadlessConfig config{.dataRoot = dir.string()};
    if (render) {
      config.render = engine::RenderMode::Software;
      config.width = 640;
      config.height = 360;
    }
    app = std::make_unique<engine::HeadlessApp>(config);
    app->scenes().add("Effects", 0, [](engine::SceneBuilder&) {});
    app->start();
    auto& cam = engine::SceneObject::create("Camera").addComponent<engine::Camera>();
    cam.transform().setPosition({0, 0, -20});
    for (int i = 0; i < count; ++i) {
      auto& o = engine::SceneObject::create("Dust");
      o.setActive(false);
      o.transform().setPosition({static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 3.0f, 0});
      auto& ps = o.addComponent<engine::ParticleSystem>();
      // Manual keeps the app's frames from advancing the systems; otherwise a round of
      // BM_ParticleFrame would move them twice.
      ps.timeUpdate = engine::ParticleTimeUpdate::Manual;
      // A fixed seed that differs per system makes runs repeatable without all systems emitting
      // the same pattern.
      ps.randomSeed = static_cast<std::uint32_t>(i + 1);
      ps.main.maxParticles = 200;
      ps.main.startLifetime = engine::MinMaxCurve(0.5f, 1.5f);
      ps.main.startSpeed = engine::MinMaxCurve(0.5f, 2.0f);
      ps.main.gravityModifier = 0.3f;
      ps.main.simulationSpace = engine::ParticleSimulationSpace::World;
      // At 150 a second and a mean life of 1 s, about 150 particles are alive from the rate alone;
      // the bursts come on top, up to the limit of 200.
      ps.emission.rateOverTime = 150.0f;
      ps.emission.bursts = {{0.2f, 20, 3, 0.1f}};
      ps.velocityOverLifetime.enabled = true;
      ps.velocityOverLifetime.x = engine::MinMaxCurve(-0.5f, 0.5f);
      ps.colorOverLifetime.enabled = true;
      ps.sizeOverLifetime.enabled = true;
      o.setActive(true);
      systems.push_back(&ps);
    }
    // 100 steps of 0.02 s are 2 s, longer than the longest life of 1.5 s, so the first particles
    // have already died and been replaced.
    for (int s = 0; s < 100; ++s) step();  // pools full, turning over
  }
  void step() {
    for (engine::ParticleSystem* ps : systems) ps->advance(0.02f);
  }
};

void BM_ParticleStep(benchmark::State& state) {
  Effects e(static_cast<int>(state.range(0)), false);
  engine::testing::AllocationCounter allocations;
  for (auto _ : state) e.step();
  state.counters["allocs_per_step"] = static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
  // Counted after the loop, so the number describes the final state and adds nothing to the
  // measured time.
  int alive = 0;
  for (const engine::ParticleSystem* ps : e.systems) alive += ps->particleCount();
  state.counters["particles"] = alive;
}
BENCHMARK(BM_ParticleStep)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrame(benchmark::State& state) {
  Effects e(static_cast<int>(state.range(0)), true);
  e.app->step(2);  // draw buffers grown
  engine::testing::AllocationCounter allocations;
  for (auto _ : state) {
    // Simulation comes first, so the frame after it draws particles that have changed since the
    // last one.
    e.step();
    e.app->step(1);
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParticleFrame)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
