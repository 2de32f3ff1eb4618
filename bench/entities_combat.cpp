// Time and heap allocations of one simulation step of a melee between survivors and zombies:
// melee sensing and strikes, gap negotiation, the humanoids' capsule updates and walker, the
// physics step with its contacts and the collision sensors, then the ground probes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/testing/support/allocation_counter.h"
#include "entities/entities_types.h"
#include "entities/humanoid/damage/collision_sensor_handler.h"
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "entities/humanoid/gaps/gap_agent_handler.h"
#include "entities/humanoid/melee/melee_agent_handler.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "entities/registry/physics_entities_registry.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "simulation/simulation_types.h"

using engine::testing::totalAllocations;

namespace {

using namespace Morn::Entities::Humanoid;

// A humanoid whose steering target is a plain number set by the bench, so no player input or AI
// has to supply one.
class BenchFighter : public PhysicsEntity_Humanoid {
  ENGINE_TYPE(BenchFighter, "Bench.BenchFighter", PhysicsEntity_Humanoid)

 public:
  float target = 0.0f;
  float steeringTargetX() const override { return target; }
};

// Layer indices, which also serve as bit positions in the masks below: kZombies gives 1u << 9,
// which is 512.
constexpr int kGround = 0, kSurvivors = 8, kZombies = 9;

// Adds a child object with its own rigid body to a fighter. Automatic mass is switched off before
// the mass is set, so the given value holds whatever colliders are added later, and the frozen
// rotation keeps the body from tipping over.
engine::RigidBody2D& body(const char* name, engine::Vec2 at, engine::Transform& parent, int layer, float mass) {
  engine::SceneObject& o = engine::SceneObject::create(name, &parent);
  o.setLayer(layer);
  o.transform().setPosition({at.x, at.y, 0.0f});
  auto& b = o.addComponent<engine::RigidBody2D>();
  b.setUseAutoMass(false);
  b.setMass(mass);
  b.setFreezeRotation(true);
  return b;
}

// A fighter whose strikes push but never kill (its zone is a prop's with a high threshold), so
// the fight goes on for ever: sensing, strikes, stamina and contacts every step.
BenchFighter& fighter(engine::Transform& parent, float x, bool zombie) {
  const int layer = zombie ? kZombies : kSurvivors;
  engine::SceneObject& o = engine::SceneObject::create(zombie ? "Zombie" : "Survivor", &parent);
  // The object stays inactive while its parts are added and wired to each other. It is activated
  // only at the end, so the components do not become active with half of their pointers still
  // null.
  o.setActive(false);
  o.transform().setPosition({x, 0.0f, 0.0f});
  auto& h = o.addComponent<BenchFighter>();
  h.target = zombie ? -100.0f : 100.0f;
  h._groundedCheckLayerMask = engine::LayerMask{1u << kGround};
  // With a start 0.15 above the capsule end, a ray of 0.3 reaches 0.15 below it, which leaves a
  // little slack for contact gaps.
  h._groundCheckRayLength = 0.3f;  // the probe starts 0.15 above the capsule end
  h._movementForce = 25.0f;
  // Strikes push; nobody falls over here (there is no ragdoll to get up from).
  h.forwardStumbleSpeed_ = 100.0f;
  h.backwardStumbleSpeed_ = 100.0f;
  h.startConfiguration = {PhysicsSetup::Capsule, Intent::Upright, 0, 0, {}, zombie};
  auto& bottom = body("RB_CP_Bottom", {x, 0.2f}, o.transform(), layer, 1.2f);
  auto& capsuleCollider = bottom.sceneObject().addComponent<engine::CapsuleCollider2D>();
  capsuleCollider.setSize({0.4f, 1.2f});
  // The body sits at y 0.2, so the offset puts the capsule's centre at 0.6. With a height of 1.2
  // it spans 0 to 1.2, and its foot starts exactly on the floor's top.
  capsuleCollider.setOffset({0.0f, 0.4f});
  auto& top = body("RB_CP_Top", {x, 1.3f}, o.transform(), layer, 0.3f);
  auto& head = top.sceneObject().addComponent<engine::CircleCollider2D>();
  head.setRadius(0.15f);
  auto& slider = top.sceneObject().addComponent<engine::SliderJoint2D>();
  slider.setConnectedBody(&bottom);
  // The slide axis is vertical and both limits are zero, so the head body can neither rise nor
  // sink against the bottom one; the two move as one fighter.
  slider.setAngle(90.0f);
  slider.setUseLimits(true);
  slider.setLimits({0.0f, 0.0f});
  auto& c = o.addComponent<Capsule>();
  c.physicsEntity_Humanoid = &h;
  c._bottomRigidbody = &bottom;
  c._topRigidbody = &top;
  c._bottomCapsuleCollider = &capsuleCollider;
  c._topCircleCollider = &head;
  c.sliderJoint = &slider;
  c.jumpForce = {10.5f, 7.0f};
  c.climbHorizontalForce = 21.0f;
  auto& zone = o.addComponent<DamageZone_Simple>();
  zone.damageThreshold = 1e30f;
  auto& sensor = bottom.sceneObject().addComponent<CollisionSensor>();
  // The sensor sits on the bottom body's object but the damage zone is on the fighter's root, so
  // the zone is found only by searching upwards.
  sensor.searchDamageZoneInParent = true;
  auto& melee = o.addComponent<MeleeAgent>();
  melee.capsule = &c;
  melee.humanoid_ = &h;
  // Each side's mask holds just the other side's layer: a zombie senses layer 8 and a survivor
  // layer 9, so fighters never pick one of their own side.
  melee.layerMask = engine::LayerMask{1u << (zombie ? kSurvivors : kZombies)};
  melee.blockerLayerMask = engine::LayerMask{1u << kGround};
  melee.attackOrder = zombie ? MeleeAttackOrder::Zombie : MeleeAttackOrder::Protagonist;
  melee.lookahead = 0.6f;
  melee.damage = 10;
  // At the 0.02 s step used below, the damage falls 10 steps into a strike and the whole strike
  // takes 25 steps.
  melee.durationUntilDamage = 0.2f;
  melee.duration = 0.5f;
  // Three strikes' worth of stamina at a cost of one each, so spending and recharging are both
  // part of the measured work.
  melee.staminaCost = 1;
  melee.stamina = 3;
  melee.staminaChargeDuration = 0.5f;
  // The humanoid and its melee agent point at each other; the step below reaches the agent through
  // this pointer without a null check.
  h.meleeAgent = &melee;
  auto& gap = o.addComponent<GapAgent>();
  gap.capsule = &c;
  gap.humanoid_ = &h;
  gap.layerMask = engine::LayerMask{1u << kGround};
  c.gapAgent = &gap;
  o.setActive(true);
  return h;
}

// range(0) survivors against as many zombies, in pairs along a long floor.
void BM_CombatStep(benchmark::State& state) {
  // Keeps log output off stderr, where writing it would distort the timings.
  engine::Log::setEchoToStderr(false);
  engine::HeadlessApp app;
  Vt::Essentials::registerFrameworkTypes(app.types());
  registerSimulationTypes(app.types());
  Morn::Entities::registerEntitiesTypes(app.types());
  app.types().add<BenchFighter>();
  // The scene is empty on purpose: the services and the level are created by hand after the start,
  // in a fixed order.
  app.scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
  app.start();
  auto& root = engine::SceneObject::create("Services");
  root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  // Creates each service as a child of the root that carries the services provider, so that
  // lookups through the hierarchy can find it.
  auto add = [&](const char* name) -> engine::SceneObject& { return engine::SceneObject::create(name, &root.transform()); };
  auto& registry = add("Registry").addComponent<Morn::Entities::PhysicsEntitiesRegistry>();
  auto& walker = add("Walker").addComponent<Morn::Entities::PhysicsObjectMover_LinearHumanoid>();
  auto& collisions = add("Collisions").addComponent<CollisionSensorHandler>();
  collisions.loadBuiltinMappings = false;
  engine::SceneObject& m = add("Melee");
  auto& melee = m.addComponent<MeleeAgentHandler>();
  melee.meleeSensor = &m.addComponent<MeleeSensor>();
  engine::SceneObject& g = add("Gaps");
  auto& gaps = g.addComponent<GapAgentHandler>();
  gaps.obstacleGapSensor = &g.addComponent<ObstacleGapSensor>();
  // Two frames let the services start before any fighter exists to look them up.
  app.step(2);

  auto& level = engine::SceneObject::create("Level");
  auto& floor = engine::SceneObject::create("Floor", &level.transform());
  // Centred at -0.5 and one unit thick, the floor has its top at y 0, where the capsules' feet
  // start.
  floor.transform().setPosition({0.0f, -0.5f, 0.0f});
  floor.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Static);
  floor.addComponent<engine::BoxCollider2D>().setSize({10000.0f, 1.0f});
  std::vector<PhysicsEntity_Humanoid*> humanoids;
  for (int64_t i = 0; i < state.range(0); ++i) {
    // Pairs stand 6 apart with the zombie 1.5 to the right of its survivor. Pair 2 starts at 12
    // and 13.5, and the next survivor at 18 is far beyond the 0.6 lookahead, so each fight begins
    // as a duel.
    const float x = static_cast<float>(i) * 6.0f;
    humanoids.push_back(&fighter(level.transform(), x, false));
    humanoids.push_back(&fighter(level.transform(), x + 1.5f, true));
  }
  app.step(2);
  // Stepped by hand in the order the stepper runs these services.
  engine::PhysicsWorld2D& world = engine::PhysicsWorld2D::of(level);
  const float dt = 0.02f;
  // One simulation step. Transitions still pending from the step before are executed first, so
  // sensing and strikes work on settled states. The walker moves the humanoids before the physics
  // step, and the collision sensors and the registry's update come after it because they use its
  // results.
  auto step = [&] {
    for (PhysicsEntity_Humanoid* h : humanoids) h->executePendingTransitions();
    melee.handle();
    gaps.handle();
    for (PhysicsEntity_Humanoid* h : humanoids) h->updateStateMachine();
    // Outside a run the capsule's flags do not follow the state: a finished strike ends here.
    for (PhysicsEntity_Humanoid* h : humanoids)
      if (h->humanoidState().intent() == Intent::Upright && h->meleeAgent->target()) h->meleeAgent->endAttack();
    for (PhysicsEntity_Humanoid* h : humanoids)
      if (h->isInControl(&walker)) walker.move(*h);
    world.simulate(dt);
    collisions.handleSensors();
    registry.updateEntities();
  };
  // 200 steps are 4 simulated seconds, enough for the pairs to meet and for reused buffers to
  // reach their working size before anything is counted.
  for (int i = 0; i < 200; ++i) step();
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    const long long before = totalAllocations();
    step();
    allocations += totalAllocations() - before;
    ++rounds;
  }
  int strikes = 0;
  // The strike counters are attached after the timed loop, so neither the handlers nor their calls
  // show in the measured time or allocations.
  for (PhysicsEntity_Humanoid* h : humanoids) h->meleeAgent->Attacked.add([&strikes] { ++strikes; });
  for (int i = 0; i < 100; ++i) step();
  // If no strike lands in these 100 steps (2 simulated seconds), the fight has stalled and the
  // figures would describe idle fighters, so the run is reported as an error.
  if (strikes == 0) state.SkipWithError("nobody fought");
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(rounds);
  state.counters["humanoids"] = static_cast<double>(humanoids.size());
  state.counters["strikes_per_100_steps"] = static_cast<double>(strikes);
}
// The argument counts pairs: 5 gives 10 humanoids and 25 gives 50.
BENCHMARK(BM_CombatStep)->Arg(5)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
