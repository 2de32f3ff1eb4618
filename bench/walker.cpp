// Walker test: moving N rigid bodies each frame with one frame callback per object against one
// batched parallel job over position and speed arrays (TBB workers), in a headless engine.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/debug/tools/test_handler.h"
#include "core/debug/tools/test_walker_behaviour.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_registry.h"

namespace {

using Vt::Essentials::TestHandler;

struct WalkerScene {
  std::unique_ptr<engine::HeadlessApp> app;
  TestHandler* handler = nullptr;

  WalkerScene(int count, TestHandler::TestMode mode) {
    engine::Log::setEchoToStderr(false);
    engine::HeadlessConfig config;
    config.jobs = engine::JobMode::Tbb;
    app = std::make_unique<engine::HeadlessApp>(config);
    app->scenes().add("Walkers", 0, [](engine::SceneBuilder&) {});
    app->start();
    // Kinematic bodies: the comparison is about moving them, not about the solver.
    auto& walker = engine::SceneObject::createIn(app->sceneManager().templateSpace(), "Walker");
    walker.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& root = engine::SceneObject::create("Walkers");
    handler = &engine::SceneObject::create("TestHandler").addComponent<TestHandler>();
    handler->prefab = &walker;
    handler->instantiationParent = &root.transform();
    handler->spawnMin = {-10, -10, 0};
    handler->spawnMax = {10, 10, 0};
    handler->testCount = count;
    handler->NextStartTestMode = mode;
    handler->Restart();
    app->step(1);
  }
};

void run(benchmark::State& state, TestHandler::TestMode mode) {
  const int count = static_cast<int>(state.range(0));
  WalkerScene scene(count, mode);
  if (static_cast<int>(scene.handler->rigidbody2Ds().size()) != count) {
    state.SkipWithError("walkers were not spawned");
    return;
  }
  engine::RigidBody2D* first = scene.handler->rigidbody2Ds().front().get();
  const float startX = first->position().x;
  for (auto _ : state) scene.app->step(1);
  // Every walker moves right by 1.3 to 1.7 units per second in both modes.
  if (!(first->position().x > startX)) state.SkipWithError("walkers did not move");
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_WalkersBehaviour(benchmark::State& state) { run(state, TestHandler::TestMode::Behaviour); }
void BM_WalkersJob(benchmark::State& state) { run(state, TestHandler::TestMode::Job); }

// Changing the count in Job mode rebuilds the arrays once per change (never per frame).
void BM_WalkersJobRecount(benchmark::State& state) {
  WalkerScene scene(100, TestHandler::TestMode::Job);
  TestHandler& h = *scene.handler;
  for (auto _ : state) {
    h.testCount = 50;
    h.PreserveObjectCount();
    if (h.rigidbody2Ds().size() != 50u || h.jobEntryCount() != 50 || h.speeds().length() != 50) {
      state.SkipWithError("lowering the count left stale entries");
      return;
    }
    h.testCount = 100;
    h.PreserveObjectCount();
  }
  h.testCount = 0;
  h.Restart();
  if (!h.instantiatedObjects().empty() || h.jobEntryCount() != 0) state.SkipWithError("a restart at 0 kept walkers");
}

BENCHMARK(BM_WalkersBehaviour)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkersJob)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkersJobRecount)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
