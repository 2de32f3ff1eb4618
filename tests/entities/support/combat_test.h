// Test support: fighters built like the humanoid templates (upright capsule with head, torso
// and legs, the capsule damage zone and collision sensor, melee and gap agents), the combat
// services, and a run stepped by the simulation with a stand-in for the state machines.
#pragma once
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/body_parts/body_parts.h"
#include "entities/humanoid/body_parts/body_parts_mapping_capsule.h"
#include "entities/humanoid/damage/capsule_damage_zone_humanoid.h"
#include "entities/humanoid/damage/collision_sensor_handler.h"
#include "entities/humanoid/damage/humanoid_combat_setup.h"
#include "entities/humanoid/gaps/gap_agent_handler.h"
#include "entities/humanoid/melee/melee_agent_handler.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {

using namespace Morn::Entities::Humanoid;

// Builds fighters from light bodies and runs them in the simulation. A test makes the entity
// level, adds combatServices, creates boxes and fighters, calls run and then steps. Everything
// made through root is remembered until run moves it into the physics scene, and every fighter is
// remembered so that the two journal services can drive its state machine in each step. The layers
// are bit positions: masks are built as 1 shifted by the layer, so survivors on 8 give 256 and
// zombies on 9 give 512.
inline constexpr int kGroundLayer = 0;
inline constexpr int kSurvivorLayer = 8;
inline constexpr int kZombieLayer = 9;
inline constexpr float kFighterWidth = 0.4f;
inline constexpr float kFighterBodyHeight = 1.2f;
inline constexpr float kHeadOffset = 0.7f;  // above the middle of the body capsule
inline constexpr float kBottomMass = 1.2f;
inline constexpr float kTopMass = 0.3f;
inline constexpr float kHeadRadius = 0.15f;

// A humanoid that walks towards `target`.
class Fighter : public PhysicsEntity_Humanoid {
  ENGINE_TYPE(Fighter, "Tests.Fighter", PhysicsEntity_Humanoid)

 public:
  float target = 0.0f;
  // Reads the field on each call, so a test can redirect a fighter in the middle of a run.
  float steeringTargetX() const override { return target; }
};

// Plain pointers into one fighter's scene objects, which the scene owns. The state services and
// hashFighters follow them, so the objects must live as long as the entry in the fighters list.
struct FighterParts {
  Fighter* humanoid = nullptr;
  Capsule* capsule = nullptr;
  BodyPart* head = nullptr;
  BodyPart* torso = nullptr;
  BodyPart* legs = nullptr;
  BodyParts* bodyParts = nullptr;
  BodyPartsMapping_Capsule* mapping = nullptr;
  CapsuleDamageZone_Humanoid* zone = nullptr;
  CollisionSensor* sensor = nullptr;
  MeleeAgent* melee = nullptr;
  GapAgent* gap = nullptr;
};

// The zombie flag decides the layer, whom the fighter may hit and its attack order. The defaults
// give an upright survivor that is not flipped.
struct FighterOptions {
  bool zombie = false;
  bool flipped = false;
  Intent intent = Intent::Upright;
  float target = 0.0f;
};

class CombatTest : public EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    // Registered here because the base fixture adds only its own entity kinds, and fighter() adds
    // this component to its objects.
    app().types().add<Fighter>();
  }
  void TearDown() override {
    // The stepper was given raw pointers to these services, so they are unregistered before they
    // are freed. Both are null in a test that never called run.
    if (stateMachine) PhysicsStepper::unRegisterConsistentService(stateMachine.get());
    if (pending) PhysicsStepper::unRegisterConsistentService(pending.get());
    stateMachine.reset();
    pending.reset();
    fighters.clear();
    roots.clear();
    EntitiesTest::TearDown();
  }

  engine::SceneObject& root(const std::string& name) {
    engine::SceneObject& o = engine::SceneObject::create(name);
    // Remembered for moveIntoPhysicsScene. Children need no entry, since they travel with their
    // root.
    roots.push_back(&o);
    return o;
  }
  // Takes the centre and the full size: a floor at centre y -0.5 with height 1 has its top at y 0.
  engine::BoxCollider2D& box(engine::Vec2 center, engine::Vec2 size, engine::RigidbodyType2D type,
                             int layer = kGroundLayer) {
    engine::SceneObject& o = root("Box");
    o.setLayer(layer);
    o.transform().setPosition({center.x, center.y, 0.0f});
    o.addComponent<engine::RigidBody2D>().setBodyType(type);
    auto& c = o.addComponent<engine::BoxCollider2D>();
    c.setSize(size);
    return c;
  }
  template <class T>
  T& service(const std::string& name) {
    // Placed beside the stepper under the level's services, so the level has to exist first. The
    // steps and the drain let the new component start before it is returned.
    engine::SceneObject& o = engine::SceneObject::create(name, stepper->sceneObject().transform().parent());
    T& t = o.addComponent<T>();
    step(2);
    drain();
    return t;
  }
  // The walker, the collision sensors, melee and gap negotiation, as a level holds them.
  void combatServices() {
    service<Morn::Entities::PhysicsObjectMover_LinearHumanoid>("Walker");
    addHumanoidCombatServices(stepper->sceneObject().transform().parent()->sceneObject());
    step(2);
    drain();
    // The handlers are looked up after the steps that start them. Until this method has run, the
    // three pointers are null.
    collisionHandler = CollisionSensorHandler::instance();
    meleeHandler = MeleeAgentHandler::instance();
    gapHandler = GapAgentHandler::instance();
  }

  engine::RigidBody2D& body(const std::string& name, engine::Vec2 at, engine::Transform& parent, int layer) {
    engine::SceneObject& o = engine::SceneObject::create(name, &parent);
    o.setLayer(layer);
    // The position is in world space, although the body is a child of the fighter's root.
    o.transform().setPosition({at.x, at.y, 0.0f});
    auto& b = o.addComponent<engine::RigidBody2D>();
    // Automatic mass has to be off for the mass set by the caller to count.
    b.setUseAutoMass(false);
    b.setFreezeRotation(true);
    return b;
  }

  // A fighter whose capsule bottom end stands at (x, y).
  FighterParts fighter(const std::string& name, float x, float y, FighterOptions options = {}) {
    const int layer = options.zombie ? kZombieLayer : kSurvivorLayer;
    engine::SceneObject& o = root(name);
    // The object stays inactive until all parts are wired, so no component is enabled while its
    // references are still missing.
    o.setActive(false);
    o.transform().setPosition({x, y, 0.0f});
    FighterParts f;
    Fighter& h = o.addComponent<Fighter>();
    f.humanoid = &h;
    h.target = options.target;
    h._groundedCheckLayerMask = engine::LayerMask{1u << kGroundLayer};
    h._groundCheckRayLength = 0.3f;
    h.startConfiguration = {PhysicsSetup::Capsule, options.intent, 0, 0, {}, options.flipped};
    // The body's origin is the centre of the capsule's lower round end (where a climb lifts it).
    auto& bottom = body("RB_CP_Bottom", {x, y + kFighterWidth / 2.0f}, o.transform(), layer);
    bottom.setMass(kBottomMass);
    auto& capsuleCollider = bottom.sceneObject().addComponent<engine::CapsuleCollider2D>();
    capsuleCollider.setSize({kFighterWidth, kFighterBodyHeight});
    // The body sits 0.2 above the feet and the offset is (1.2 - 0.4) / 2 = 0.4. The capsule's
    // centre is therefore at y + 0.6, and the capsule reaches from y to y + 1.2.
    capsuleCollider.setOffset({0.0f, (kFighterBodyHeight - kFighterWidth) / 2.0f});
    // The head's centre is at y + 0.6 + 0.7 = y + 1.3. With a radius of 0.15 its lower edge is at
    // y + 1.15, just inside the top of the body capsule.
    auto& top = body("RB_CP_Top", {x, y + kFighterBodyHeight / 2.0f + kHeadOffset}, o.transform(), layer);
    top.setMass(kTopMass);
    auto& head = top.sceneObject().addComponent<engine::CircleCollider2D>();
    head.setRadius(kHeadRadius);
    auto& slider = top.sceneObject().addComponent<engine::SliderJoint2D>();
    slider.setConnectedBody(&bottom);
    // The joint slides along the vertical. Equal limits of 0 leave it no travel, so the head keeps
    // its height above the body.
    slider.setAngle(90.0f);
    slider.setUseLimits(true);
    slider.setLimits({0.0f, 0.0f});
    Capsule& c = o.addComponent<Capsule>();
    f.capsule = &c;
    c.physicsEntity_Humanoid = &h;
    c._bottomRigidbody = &bottom;
    c._topRigidbody = &top;
    c._bottomCapsuleCollider = &capsuleCollider;
    c._topCircleCollider = &head;
    c.sliderJoint = &slider;
    c.meleeOriginOffsetFromHead = 0.0f;
    // The game's forces scaled to these light bodies (0.3 of the templates' mass).
    h._movementForce = 25.0f;
    c.jumpForce = {10.5f, 7.0f};
    c.climbHorizontalForce = 21.0f;

    HumanoidCombatOptions combat;
    // Each side targets only the other's layer, so fighters of the same kind do not hit each
    // other.
    combat.targets = engine::LayerMask{1u << (options.zombie ? kSurvivorLayer : kZombieLayer)};
    combat.blockers = engine::LayerMask{1u << kGroundLayer};
    combat.obstacles = engine::LayerMask{1u << kGroundLayer};
    combat.attackOrder = options.zombie ? MeleeAttackOrder::Zombie : MeleeAttackOrder::Protagonist;
    // Called after the humanoid and capsule are filled in and before the object is activated. The
    // mapping is not among the returned parts, so it is fetched from the object below.
    const HumanoidCombatParts parts = equipHumanoidForCombat(o, h, c, combat);
    f.head = parts.head;
    f.torso = parts.torso;
    f.legs = parts.legs;
    f.bodyParts = parts.bodyParts;
    f.mapping = o.getComponent<BodyPartsMapping_Capsule>();
    f.zone = parts.zone;
    f.sensor = parts.sensor;
    f.melee = parts.melee;
    f.gap = parts.gap;
    o.setActive(true);
    step();
    drain();
    // Stored as a copy, so changing the returned struct does not change what the services use; the
    // components behind both are the same.
    fighters.push_back(f);
    return f;
  }

  // Starts the run: queued events at 45 and the state updates at 65 for every fighter, as the
  // state-machine services do for the kinds of the game.
  void run() {
    pending = std::make_unique<simtest::JournalService>("pending", 45, &journal);
    // Only the onBefore hook is wanted from these services. The journal they share is cleared in
    // each hook so that it does not grow during long runs.
    pending->hasInit = pending->hasUpdate = false;
    pending->onBefore = [this] {
      // Walks the list on every call, so a fighter added during the run is driven too. Transitions
      // queued earlier are carried out at 45, before the state update at 65 sees the fighter.
      for (const FighterParts& f : fighters) f.humanoid->executePendingTransitions();
      journal.clear();
    };
    stateMachine = std::make_unique<simtest::JournalService>("sm", 65, &journal);
    stateMachine->hasInit = stateMachine->hasUpdate = false;
    stateMachine->onBefore = [this] {
      for (const FighterParts& f : fighters) f.humanoid->updateStateMachine();
      journal.clear();
    };
    // Both are registered before the state changes, so they take part from the start of the run.
    PhysicsStepper::registerConsistentService(pending.get());
    PhysicsStepper::registerConsistentService(stateMachine.get());
    setState("SimulateMode");
    // A failed assert here leaves run() but not the calling test, and the move below is then
    // skipped.
    ASSERT_TRUE(runUntilStepping());
    moveIntoPhysicsScene();
  }
  void moveIntoPhysicsScene() {
    const engine::Scene target = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScene();
    auto& scenes = engine::Engine::instance().scenes();
    // The services are moved as a whole by their common parent, which takes the stepper and the
    // handlers along.
    engine::SceneObject& services = stepper->sceneObject().transform().parent()->sceneObject();
    if (services.scene() != target) scenes.moveToScene(services, target);
    for (engine::SceneObject* o : roots)
      if (o->scene() != target) scenes.moveToScene(*o, target);
    // Emptied so that a later call handles only the objects made since, and does not touch ones
    // that a test has destroyed in the meantime.
    roots.clear();
  }
  // Runs until `n` more simulation steps have passed, calling `each` after every one.
  template <class F>
  void steps(int n, F each) {
    for (int i = 0; i < n; ++i) {
      // An app step may pass without a simulation step, so the counter is watched, for at most 10
      // app steps per round. The callback runs once per round.
      const int32_t before = PhysicsStepper::step();
      app().stepUntil([&] { return PhysicsStepper::step() > before; }, 10);
      each();
    }
  }
  void steps(int n) {
    steps(n, [] {});
  }

  // Bits of every fighter's bodies, state and stamina.
  [[nodiscard]] uint64_t hashFighters() const {
    uint64_t x = 1469598103934665603ull;
    // Each value is mixed into the result so far, so order matters. Two runs can be compared only
    // if they create their fighters in the same order.
    auto mix = [&x](uint32_t v) { x = (x ^ v) * 1099511628211ull; };
    for (const FighterParts& f : fighters) {
      for (const engine::RigidBody2D* b : {f.capsule->bottomRigidbody(), f.capsule->topRigidbody()}) {
        // Uses the exact bits of the float, with no tolerance: the smallest drift between two runs
        // changes the hash, and even 0 and -0 differ.
        mix(std::bit_cast<uint32_t>(b->position().x));
        mix(std::bit_cast<uint32_t>(b->position().y));
        mix(std::bit_cast<uint32_t>(b->velocity().x));
        mix(std::bit_cast<uint32_t>(b->velocity().y));
      }
      mix(static_cast<uint32_t>(f.humanoid->humanoidState().intent()));
      mix(static_cast<uint32_t>(f.melee->CurrentStamina));
      for (const BodyPart* p : {f.head, f.torso, f.legs}) mix(p->destroyed() ? 1u : 0u);
    }
    return x;
  }

  std::vector<FighterParts> fighters;
  std::vector<engine::SceneObject*> roots;
  std::vector<std::string> journal;
  std::unique_ptr<simtest::JournalService> pending;
  std::unique_ptr<simtest::JournalService> stateMachine;
  CollisionSensorHandler* collisionHandler = nullptr;
  MeleeAgentHandler* meleeHandler = nullptr;
  GapAgentHandler* gapHandler = nullptr;
};

}  // namespace enttest
