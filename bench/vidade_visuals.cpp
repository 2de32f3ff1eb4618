// Drawing the bridge: time and heap allocations per rebuild of the bridge mesh (links as
// quads, joints as discs) for a Warren truss of the given number of links, in edit mode.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/base/static_reset.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/framework_types.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/budget/fixed_budget_provider.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/vidade_types.h"
#include "vidade/visuals/vidade_bridge_renderer.h"
#include "vidade/visuals/vidade_link_color_handler.h"

namespace {

namespace V = Vt::VavaveReriRIZ;
using Vt::Undo::ChangeHistory;

struct Bridge {
  // Owns the app and with it the scene objects; the renderer pointer below refers to one of them
  // and must not be used after the app is gone.
  std::unique_ptr<engine::HeadlessApp> app;
  std::shared_ptr<V::VidadeJointElementConfig> joint;
  std::shared_ptr<V::VidadeLinkElementConfig> wood;
  V::VidadeBridgeRenderer* renderer = nullptr;

  explicit Bridge(int targetLinks) {
    // Clears the static registries before a new app is made. Otherwise the links of an earlier run
    // could still be listed when the next size is measured.
    engine::StaticReset::resetAll();
    auto dir = std::filesystem::temp_directory_path() / "bench-vidade-visuals";
    std::filesystem::create_directories(dir);
    app = std::make_unique<engine::HeadlessApp>(engine::HeadlessConfig{.dataRoot = dir.string()});
    Vt::Essentials::registerFrameworkTypes(app->types());
    registerSimulationTypes(app->types());
    registerVidadeTypes(app->types());
    app->scenes().add("Level", 0, [](engine::SceneBuilder&) {});
    app->start();
    Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app->scenes());

    joint = std::make_shared<V::VidadeJointElementConfig>();
    auto& jt = engine::SceneObject::create("JointTemplate");
    // The templates are set up inactive and left so, with the config pointing to the template and
    // the template's component holding the config. The config has to carry its prefab before the
    // first link is built.
    jt.setActive(false);
    jt.addComponent<engine::RigidBody2D>().setGravityScale(0.0f);
    jt.addComponent<V::VidadeJoint>().elementConfig = joint;
    joint->prefab = &jt;
    wood = std::make_shared<V::VidadeLinkElementConfig>();
    wood->costs = 1;
    wood->jointConfig = joint;
    auto& lt = engine::SceneObject::create("LinkTemplate");
    lt.setActive(false);
    lt.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    lt.addComponent<engine::BoxCollider2D>().setSize({1.0f, 0.2f});
    lt.addComponent<V::VidadeLinkComponent>().elementConfig = wood;
    wood->prefab = &lt;

    auto& services = engine::SceneObject::create("BridgeServices");
    services.setActive(false);
    auto& provider = services.addComponent<V::FixedBudgetProvider>();
    // A very large budget next to a cost setting of 1, so that building the truss does not run out
    // of money.
    provider.budget = 1 << 30;
    services.addComponent<V::ConstructionBudgetHandler>().setBudgetProvider(&provider);
    services.setActive(true);
    engine::SceneObject::create("PhysicsScene").addComponent<Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene>();
    engine::SceneObject::create("DeserializationRoot");
    app->step(2);

    auto lock = ChangeHistory::lock();
    // Four links per panel less the one missing at the end: 100 gives 25 panels with 99 links and
    // 51 joints, 500 gives 125 panels with 499 links and 251 joints.
    const int panels = (targetLinks + 1) / 4;
    for (int i = 0; i < panels; ++i) {
      const float x = static_cast<float>(i);
      build({x, 0.0f}, {x + 1.0f, 0.0f});
      // The last panel has no upper link, as its end would lie half a panel beyond the truss.
      if (i + 1 < panels) build({x + 0.5f, 1.0f}, {x + 1.5f, 1.0f});
      build({x, 0.0f}, {x + 0.5f, 1.0f});
      build({x + 0.5f, 1.0f}, {x + 1.0f, 0.0f});
    }
    // The renderer is added after the truss is finished, so it does not follow the construction
    // link by link. Two steps then let it start before the benchmarks call rebuild() directly.
    renderer = &engine::SceneObject::create("BridgeVisuals").addComponent<V::VidadeBridgeRenderer>();
    app->step(2);
  }

  // Can be const because the new link goes into the scene through the change history and leaves
  // the members of this struct untouched.
  void build(engine::Vec2 a, engine::Vec2 b) const {
    V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
    c.LinkConfig = wood;
    c.StartJointPosition_PS = a;
    c.EndJointPosition_PS = b;
    ChangeHistory::performCommand(c, false);
  }
};

void BM_BridgeMeshRebuild(benchmark::State& state) {
  Bridge b(static_cast<int>(state.range(0)));
  b.renderer->rebuild();  // grows the buffers once
  // Created after the first rebuild, so the growth of the buffers is not counted; what remains is
  // what a repeated rebuild costs.
  engine::testing::AllocationCounter allocations;
  for (auto _ : state) {
    b.renderer->rebuild();
    benchmark::DoNotOptimize(b.renderer->mesh().vertices.data());
  }
  state.counters["allocs_per_rebuild"] = static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
  // Both numbers come from the renderer and not from the registry, so they show what was really
  // put into the mesh.
  state.counters["links"] = b.renderer->drawnLinks();
  state.counters["joints"] = b.renderer->drawnJoints();
}
BENCHMARK(BM_BridgeMeshRebuild)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The load colours of every link as the colour handler writes them at the end of a frame, the
// load changing each time (so each link is rewritten), then the mesh built from them.
void BM_LinkColoursAndRebuild(benchmark::State& state) {
  Bridge b(static_cast<int>(state.range(0)));
  // A reference to the live registry and not a copy, so the loops below go over the links of this
  // bridge without allocating a list of their own.
  auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  for (V::VidadeLinkComponent* l : links) V::VidadeLinkColorHandler::setLinkColor(*l, 0.0f);  // the arrays, once
  b.renderer->rebuild();
  engine::testing::AllocationCounter allocations;
  float load = 0.0f;
  for (auto _ : state) {
    // Rises in steps of 0.05 to about 0.9 and then falls back to 0. Two rounds in a row never have
    // the same load, and the first one, 0.05, already differs from the 0 written during the
    // warm-up.
    load = load >= 0.9f ? 0.0f : load + 0.05f;
    // The colours are written before the rebuild, so the mesh of a round shows the load of that
    // round. Both parts are in the measured time.
    for (V::VidadeLinkComponent* l : links) V::VidadeLinkColorHandler::setLinkColor(*l, load);
    b.renderer->rebuild();
    benchmark::DoNotOptimize(b.renderer->mesh().colors.data());
  }
  // The counter covers the colour writes and the rebuild together, so an allocation in either
  // raises this value.
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
  state.counters["links"] = static_cast<double>(links.size());
}
// The same sizes as for BM_BridgeMeshRebuild, so the difference between the two shows what the
// colours add.
BENCHMARK(BM_LinkColoursAndRebuild)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
