// Cost of unloading a scene of N static blocks (an object with a body and a box collider each,
// as a level's terrain), at 10k, 50k and 100k objects: the time per object should stay flat. A
// level of 100k objects took minutes to close while each destroyed object searched the whole
// scene's object list and each destroyed body the whole world's colliders.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/scene_manager.h"

namespace {

void BM_UnloadSceneOfBlocks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::StaticReset::resetAll();
    auto app = std::make_unique<engine::HeadlessApp>();
    app->scenes().add("Blocks", 0, [count](engine::SceneBuilder&) {
      for (int i = 0; i < count; ++i) {
        auto& o = engine::SceneObject::create("Block" + std::to_string(i));
        o.transform().setPosition({static_cast<float>(i % 300) * 3.0f, -static_cast<float>(i / 300) * 3.0f, 0});
        o.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Static);
        o.addComponent<engine::BoxCollider2D>().setSize({1, 1});
      }
    });
    app->scenes().add("Empty", 1, [](engine::SceneBuilder&) {});
    app->start();
    app->step(2);
    state.ResumeTiming();
    // A single load of another scene unloads the blocks, as leaving a level does.
    app->sceneManager().loadScene("Empty");
    app->step(1);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
  state.counters["s_per_object"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnloadSceneOfBlocks)->Arg(10000)->Arg(50000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
