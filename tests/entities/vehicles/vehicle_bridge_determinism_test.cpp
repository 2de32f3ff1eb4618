// A vehicle driving across a bridge, with a chain of barrels going off beside the road and a
// prop they destroy, gives bit-identical per-step hashes of the bridge's solver state, the
// vehicle's bodies and the props: over a restart (snapshot 0) and with inline versus threaded jobs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/drivers/headless_app.h"
#include "entities/entities_types.h"
#include "entities/explosives/explosive_object.h"
#include "entities/explosives/explosive_object_damage_zone_destroyed_explode.h"
#include "entities/explosives/explosive_object_handler.h"
#include "entities/hazards/destroyable_object_module.h"
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "entities/registry/physics_entities_registry.h"
#include "entities/vehicles/vehicles_handler.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "tests/entities/support/vehicle_rig.h"
#include "tests/vidade/support/vidade_test.h"

namespace enttest {
namespace {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using vidadetest::BridgeLevel;
using vidadetest::RunStartService;

// Folds raw bytes into the running hash, one xor and one multiplication per byte. The result
// depends on the order of the calls as well as the values, and comparing bytes rather than numbers
// means even a difference in the last bit of a float shows.
void mix(uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

// Observes the run as one more physics service and adds one hash per step. It changes nothing in
// the simulation; the pointers are set by driveAcross and must outlive its registration.
struct Hasher : Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  const Vt::VavaveReriRIZ::VidadePhysicsSolverManager* manager = nullptr;
  const Morn::Entities::Vehicle::Vehicle* vehicle = nullptr;
  std::vector<const Morn::Entities::Humanoid::DamageZone_Simple*> props;
  std::vector<const Morn::Entities::Explosives::ExplosiveObject*> barrels;
  std::vector<uint64_t> hashes;
  int propsDestroyed = 0;
  std::vector<float> chassisX;
  // A high order makes it run behind services such as the vehicles handler at 70, so it hashes
  // what they left behind in this step.
  int32_t order() const override { return 1000; }
  Action updateConsistent() const override {
    return [this] {
      const auto* s = manager->vidadeState();
      // Without a solver state the step is skipped altogether, so hashes counts the steps in which
      // the bridge existed, and all result fields keep their earlier values.
      if (s == nullptr) return;
      uint64_t h = 1469598103934665603ull;
      // Only the first jointCount entries are hashed; whatever lies behind them in the arrays is
      // not part of the state.
      for (int i = 0; i < s->jointCount; ++i) {
        mix(h, &s->jointPosAndVel.position[i], sizeof(engine::Vec2));
        mix(h, &s->jointPosAndVel.velocity[i], sizeof(engine::Vec2));
      }
      for (engine::RigidBody2D* b : vehicle->rigidbodies()) {
        // The values are copied into locals because mix needs an address to read the bytes from.
        const engine::Vec2 p = b->position(), v = b->velocity();
        const float r = b->rotation();
        mix(h, &p, sizeof p);
        mix(h, &v, sizeof v);
        mix(h, &r, sizeof r);
      }
      int destroyed = 0;
      for (const auto* z : props) {
        const bool alive = z->alive();
        // The negated bool adds 1 for each destroyed prop and 0 for a living one. The count is
        // taken anew each step, so it falls back after a restart revives the props.
        destroyed += !alive;
        mix(h, &alive, sizeof alive);
        const engine::Vec2 p = z->getRigidbody({})->position();
        mix(h, &p, sizeof p);
      }
      for (const auto* e : barrels) {
        const bool active = e->active();
        // Hashing the fuse as well as the active flag shows a countdown that drifts before any
        // barrel goes off.
        const float timer = e->currentTimer();
        mix(h, &active, sizeof active);
        mix(h, &timer, sizeof timer);
      }
      // updateConsistent() is const, so the captured pointer is const too. The hasher itself is
      // created as a non-const object, which makes writing through the cast valid.
      auto* self = const_cast<Hasher*>(this);
      self->propsDestroyed = destroyed;
      self->hashes.push_back(h);
      self->chassisX.push_back(vehicle->mainBody()->position().x);
    };
  }
};

// The results of one run, copied out of the hasher so that they outlive the app and can be
// compared between two separate worlds.
struct Crossing {
  std::vector<uint64_t> hashes;
  std::vector<float> chassisX;
  int propsDestroyed = 0;
};

// A barrel (or, without a blast, a crate) with a prop zone of threshold 100 on the road's far side.
Morn::Entities::Humanoid::DamageZone_Simple& prop(engine::Transform& parent, float x, float fuse, bool explosive) {
  engine::SceneObject& o = engine::SceneObject::create(explosive ? "Barrel" : "Crate", &parent);
  // The object is activated only after its body, zone, fuse and wiring are set, so no component
  // starts with half its fields.
  o.setActive(false);
  o.transform().setPosition({x, 0.4f, 0.0f});
  auto& body = o.addComponent<engine::RigidBody2D>();
  o.addComponent<Vt::Snapshots::Rigidbody2DSnapshot>();
  o.addComponent<engine::BoxCollider2D>().setSize({0.6f, 0.6f});
  auto& zone = o.addComponent<Morn::Entities::Humanoid::DamageZone_Simple>();
  zone.rigidbody = &body;
  if (explosive) {
    auto& e = o.addComponent<Morn::Entities::Explosives::ExplosiveObject>();
    e.timer = fuse;
    e._explosionRadius = 2.5f;
    e._explosionImpulse = 3.0f;
    e._explosionDamage = 1000;
    // Links the two components: when the zone is destroyed, the explosive goes off. This is how
    // one barrel's blast sets off the next, as a damage of 1000 is far above the zone's threshold.
    auto& wire = o.addComponent<Morn::Entities::Explosives::ExplosiveObjectDamageZoneDestroyedExplode>();
    wire.damageZone = &zone;
    wire.explosiveObject = &e;
  } else {
    engine::SceneObject& visual = engine::SceneObject::create("Planks", &o.transform());
    visual.addComponent<Morn::Entities::Hazards::DestroyableObjectModule>();
  }
  o.setActive(true);
  return zone;
}

// Builds a complete world, drives the crossing the given number of times in it, and returns one
// Crossing per run. Runs within a call test the restart; separate calls with different job modes
// test the threading.
std::vector<Crossing> driveAcross(engine::JobMode jobs, int runs, int steps) {
  // Static state survives an app, so it is cleared first; otherwise the second call would begin
  // with leftovers of the first and the hashes could differ for that reason alone.
  engine::StaticReset::resetAll();
  auto dir = std::filesystem::temp_directory_path() / "vehicle-determinism";
  std::filesystem::create_directories(dir);
  // The frame time equals the fixed step, so frames and physics steps advance together and no step
  // depends on leftover frame time.
  engine::HeadlessApp app({.frameTime = 0.02, .fixedDelta = 0.02, .dataRoot = dir.string(), .jobs = jobs});
  Vt::Essentials::registerFrameworkTypes(app.types());
  registerSimulationTypes(app.types());
  registerVidadeTypes(app.types());
  Morn::Entities::registerEntitiesTypes(app.types());
  app.types().add<TestEngineNoise>();
  app.scenes().add("Level", 0, [](engine::SceneBuilder&) {});
  app.start();
  Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app.scenes());
  auto& services = engine::SceneObject::create("Services");
  services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  auto& states = engine::SceneObject::create("States", &services.transform());
  states.setActive(false);
  auto& stateManager = states.addComponent<Vt::Essentials::StateManager>();
  Vt::Essentials::LayerDefinitionSettings layer;
  layer.layer = "Ingame";
  layer.state = "BuildMode";
  stateManager.layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};
  states.setActive(true);
  auto& so = engine::SceneObject::create("Stepper", &services.transform());
  so.setActive(false);
  auto& stepper = so.addComponent<PhysicsStepper>();
  // The two states drive the whole test: SimulateMode makes the stepper run, and entering
  // BuildMode from any state resets it.
  stepper.simulatingLayerStates = {Vt::Essentials::LayerState("Ingame", "SimulateMode")};
  using Sel = Vt::Essentials::LayerStateTransition::StateSelector;
  stepper.resetLayerStateTransitions = {
      Vt::Essentials::LayerStateTransition("Ingame", Sel::Any, Sel::Specific, "", "BuildMode")};
  so.setActive(true);
  engine::SceneObject::create("Registry", &services.transform()).addComponent<Morn::Entities::PhysicsEntitiesRegistry>();
  engine::SceneObject::create("Vehicles", &services.transform()).addComponent<Morn::Entities::Vehicle::VehiclesHandler>();
  engine::SceneObject::create("Explosives", &services.transform())
      .addComponent<Morn::Entities::Explosives::ExplosiveObjectHandler>();
  BridgeLevel level;
  level.makeTemplates();
  level.makeServices(100000);
  level.anchor({0, 0});
  level.anchor({8, 0});
  // Solid ground on both sides, level with the road's top.
  for (float cx : {-10.0f, 18.0f}) {
    engine::SceneObject& g = engine::SceneObject::create("Ground", &level.root->transform());
    // Each block is 20 wide, so they cover x from -20 to 0 and from 8 to 28 and leave a gap of 8
    // for the bridge. Their top is at -0.4 + 0.5 = 0.1, the height at which the vehicle is placed.
    g.transform().setPosition({cx, -0.4f, 0.0f});
    g.addComponent<engine::BoxCollider2D>().setSize({20.0f, 1.0f});
  }
  VehicleRig rig = makeVehicle(&level.root->transform(), {-3.0f, 0.1f}, {.speed = 3.0f, .force = 30.0f});
  // Barrels beside the road: the first on a fuse sets off the second, which breaks the crate.
  auto& first = prop(level.root->transform(), 24.0f, 0.5f, true);
  auto& second = prop(level.root->transform(), 26.0f, -1.0f, true);
  auto& crate = prop(level.root->transform(), 27.5f, 0.0f, false);
  app.step(3);
  RunStartService rebuild;
  // The bridge is built anew at the start of each run, as eight pieces of length 1 from x = 0 to x
  // = 8, so a restarted run gets its bridge from the same calls in the same order.
  rebuild.onInit = [&level] {
    auto lock = Vt::Undo::ChangeHistory::lock();
    for (int i = 0; i < 8; ++i) level.build({static_cast<float>(i), 0.0f}, {static_cast<float>(i) + 1.0f, 0.0f});
  };
  PhysicsStepper::registerConsistentService(&rebuild);
  Hasher hasher;
  hasher.manager = level.manager;
  hasher.vehicle = rig.vehicle;
  hasher.props = {&first, &second, &crate};
  // The crate has no ExplosiveObject, so barrels ends up with two entries while props has three.
  for (const auto* z : hasher.props)
    if (const auto* e = z->sceneObject().getComponent<Morn::Entities::Explosives::ExplosiveObject>())
      hasher.barrels.push_back(e);
  PhysicsStepper::registerConsistentService(&hasher);
  std::vector<Crossing> out;
  for (int r = 0; r < runs; ++r) {
    hasher.hashes.clear();
    hasher.chassisX.clear();
    stateManager.set("Ingame", "SimulateMode");
    // The 20 extra steps leave room for the change of state before the first hash arrives, and
    // still end the wait if hashes stop coming.
    app.stepUntil([&] { return static_cast<int>(hasher.hashes.size()) >= steps; }, steps + 20);
    // Cuts off any surplus so that each run has the same length and index i means the same step in
    // all of them.
    hasher.hashes.resize(static_cast<std::size_t>(steps));
    out.push_back({hasher.hashes, hasher.chassisX, hasher.propsDestroyed});
    // Back to BuildMode resets the simulation, and one app step lets that happen before the next
    // run starts.
    stateManager.set("Ingame", "BuildMode");
    app.step(1);
  }
  // Both services are locals, and their callbacks use other locals, so they are unregistered
  // before the function returns.
  PhysicsStepper::unRegisterConsistentService(&hasher);
  PhysicsStepper::unRegisterConsistentService(&rebuild);
  return out;
}

TEST(VehicleBridgeDeterminism, ACrossingIsBitIdenticalAcrossRestartsAndJobModes) {
  // 300 steps of 0.02 are 6 seconds. At speed 3 the vehicle covers at most about 18 from x = -3,
  // enough to pass the bridge's end at 8 but not to reach the barrels at 24.
  constexpr int kSteps = 300;
  const std::vector<Crossing> inlineRuns = driveAcross(engine::JobMode::Inline, 2, kSteps);
  const std::vector<Crossing> tbbRuns = driveAcross(engine::JobMode::Tbb, 1, kSteps);
  ASSERT_EQ(inlineRuns.size(), 2u);
  ASSERT_EQ(tbbRuns.size(), 1u);
  EXPECT_GT(inlineRuns[0].chassisX.back(), 8.5f) << "the vehicle reached the far side";
  // The second barrel and the crate; the first barrel's own blast misses its hidden body.
  EXPECT_EQ(inlineRuns[0].propsDestroyed, 2) << "the chain went off and broke the crate";
  EXPECT_EQ(inlineRuns[1].propsDestroyed, 2) << "and again after the restart";
  // The assertion stops at the first difference, so the message names the step where two runs
  // part; after that the later steps would mostly differ as a consequence.
  for (int i = 0; i < kSteps; ++i) {
    ASSERT_EQ(inlineRuns[0].hashes[i], inlineRuns[1].hashes[i]) << "restarted run differs at step " << i;
    ASSERT_EQ(inlineRuns[0].hashes[i], tbbRuns[0].hashes[i]) << "threaded jobs differ at step " << i;
  }
}

}  // namespace
}  // namespace enttest
