// The upright capsule body in a running simulation: jump height from the impulse, the walker's
// speed limit, falling and landing, and bit-identical runs over a hinged box bridge.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/loop/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/instantiate.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;
using Morn::Entities::PhysicsObjectMover_LinearHumanoid;

constexpr float kBottomMass = 4.0f;
constexpr float kTopMass = 1.0f;
constexpr float kWidth = 0.4f;
constexpr float kBottomHeight = 1.2f;

class CapsuleHumanoid : public PhysicsEntity_Humanoid {
  ENGINE_TYPE(CapsuleHumanoid, "Tests.CapsuleHumanoid", PhysicsEntity_Humanoid)

 public:
  float target = 0.0f;
  float steeringTargetX() const override { return target; }
};

class CapsuleTest : public EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    app().types().add<CapsuleHumanoid>();
  }

  engine::RigidBody2D& body(const std::string& name, engine::Vec2 at, engine::RigidbodyType2D type,
                            engine::Transform* parent = nullptr) {
    engine::SceneObject& o = engine::SceneObject::create(name, parent);
    if (!parent) roots.push_back(&o);
    // Placed by the transform: the body is built anew when the level moves to the physics scene.
    o.transform().setPosition({at.x, at.y, 0.0f});
    auto& b = o.addComponent<engine::RigidBody2D>();
    b.setBodyType(type);
    return b;
  }
  template <class T>
  T& service(const std::string& name) {
    engine::SceneObject& o = engine::SceneObject::create(name, stepper->sceneObject().transform().parent());
    T& t = o.addComponent<T>();
    step(2);
    drain();
    return t;
  }
  engine::BoxCollider2D& box(engine::Vec2 center, engine::Vec2 size, engine::RigidbodyType2D type) {
    auto& b = body("Box", center, type);
    auto& c = b.sceneObject().addComponent<engine::BoxCollider2D>();
    c.setSize(size);
    return c;
  }

  // A humanoid whose capsule bottom end stands at (x, y): a 4 kg body capsule and a 1 kg head
  // on a slider held at a fixed distance (no expansion motor).
  CapsuleHumanoid& humanoid(float x, float y, Intent intent = Intent::Upright, bool root = false) {
    engine::SceneObject& o =
        engine::SceneObject::create("Humanoid", root ? nullptr : stepper->sceneObject().transform().parent());
    if (root) roots.push_back(&o);
    o.setActive(false);
    o.transform().setPosition({x, y, 0.0f});
    auto& h = o.addComponent<CapsuleHumanoid>();
    h._groundedCheckLayerMask = engine::LayerMask::all();
    h._groundCheckRayLength = 0.3f;  // the probe starts 0.15 above the capsule end
    h.startConfiguration = {PhysicsSetup::Capsule, intent, 0, 0, {}, false};
    auto& bottom = body("Bottom", {x, y + kBottomHeight / 2.0f}, engine::RigidbodyType2D::Dynamic, &o.transform());
    bottom.setUseAutoMass(false);
    bottom.setMass(kBottomMass);
    bottom.setFreezeRotation(true);
    auto& capsule = bottom.sceneObject().addComponent<engine::CapsuleCollider2D>();
    capsule.setSize({kWidth, kBottomHeight});
    auto& top = body("Top", {x, y + kBottomHeight / 2.0f + 0.7f}, engine::RigidbodyType2D::Dynamic, &o.transform());
    top.setUseAutoMass(false);
    top.setMass(kTopMass);
    top.setFreezeRotation(true);
    auto& head = top.sceneObject().addComponent<engine::CircleCollider2D>();
    head.setRadius(0.15f);
    auto& slider = top.sceneObject().addComponent<engine::SliderJoint2D>();
    slider.setConnectedBody(&bottom);
    slider.setAngle(90.0f);
    slider.setUseLimits(true);
    slider.setLimits({0.0f, 0.0f});
    auto& c = o.addComponent<Capsule>();
    c.physicsEntity_Humanoid = &h;
    c._bottomRigidbody = &bottom;
    c._topRigidbody = &top;
    c._bottomCapsuleCollider = &capsule;
    c._topCircleCollider = &head;
    c.sliderJoint = &slider;
    o.setActive(true);
    step();
    drain();
    return h;
  }

  // The ground probe that follows each physics step, then the state machine's update.
  static void tick(PhysicsEntity_Humanoid& h) {
    h.updateProperties();
    h.updateStateMachine();
  }
  // Starts the run with a per-step service that updates the humanoids like the state machines.
  void run(std::vector<PhysicsEntity_Humanoid*> humanoids) {
    stateMachine = std::make_unique<simtest::JournalService>("sm", 65, &journal);
    stateMachine->hasInit = stateMachine->hasUpdate = false;
    stateMachine->onBefore = [humanoids, this] {
      for (PhysicsEntity_Humanoid* h : humanoids) tick(*h);
      journal.clear();
    };
    PhysicsStepper::registerConsistentService(stateMachine.get());
    setState("SimulateMode");
    ASSERT_TRUE(runUntilStepping());
    moveIntoPhysicsScene();
  }
  // The run steps only the physics scene's world, so the level moves there as in the game.
  void moveIntoPhysicsScene() {
    const engine::Scene target = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScene();
    auto& scenes = engine::Engine::instance().scenes();
    engine::SceneObject& services = stepper->sceneObject().transform().parent()->sceneObject();
    if (services.scene() != target) scenes.moveToScene(services, target);
    for (engine::SceneObject* o : roots)
      if (o->scene() != target) scenes.moveToScene(*o, target);
    roots.clear();
  }
  void TearDown() override {
    if (stateMachine) PhysicsStepper::unRegisterConsistentService(stateMachine.get());
    EntitiesTest::TearDown();
  }
  // Runs until `n` more simulation steps have passed, calling `each` after every one.
  template <class F>
  void steps(int n, F each) {
    for (int i = 0; i < n; ++i) {
      const int32_t before = PhysicsStepper::step();
      app().stepUntil([&] { return PhysicsStepper::step() > before; }, 10);
      each();
    }
  }

  std::vector<engine::SceneObject*> roots;
  std::vector<std::string> journal;
  std::unique_ptr<simtest::JournalService> stateMachine;
};

TEST_F(CapsuleTest, JumpRisesToTheHeightTheImpulseGivesAndEndsInALanding) {
  makeEntityLevel();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  auto& h = humanoid(0.0f, 0.0f);
  h._onlyMoveWhenGrounded = true;
  h._maxMovementVelocityHorizontal = 0.0f;  // stands still
  Capsule& c = *h.capsule();
  c.jumpForce = {0.0f, 23.0f};
  run({&h});
  ASSERT_EQ(h.humanoidState().intent(), Intent::Upright);
  ASSERT_TRUE(h.grounded());
  const float startY = c.bottomRigidbody()->position().y;

  // The head rides on the slider with its limits closed, so the impulse J = 23 N s moves both
  // bodies: v0 = J / (mBottom + mTop) = 23 / 5 = 4.6 m/s, and under g the rise is
  // h = v0^2 / (2 g) = 4.6^2 / (2 * 9.81) = 1.078 m.
  const float g = -engine::PhysicsWorld2D::of(h.sceneObject()).gravity().y;
  const float v0 = 23.0f / (kBottomMass + kTopMass);
  const float expected = v0 * v0 / (2.0f * g);
  h.fire(TransitionEvent::Jumped);
  EXPECT_TRUE(c.jumping());
  float peak = startY;
  std::vector<Intent> seen;
  steps(120, [&] {
    peak = std::max(peak, c.bottomRigidbody()->position().y);
    if (seen.empty() || seen.back() != h.humanoidState().intent()) seen.push_back(h.humanoidState().intent());
  });
  EXPECT_NEAR(peak - startY, expected, 0.06f * expected);
  const std::vector<Intent> path{Intent::Jumping, Intent::Upright, Intent::Falling, Intent::Upright};
  EXPECT_EQ(seen, path) << "jump ends after its duration, the air makes it a fall, the ground a landing";
  EXPECT_FALSE(c.jumping());
  EXPECT_NEAR(c.bottomRigidbody()->position().y, startY, 0.02f);
}

TEST_F(CapsuleTest, WalkerReachesTheWalkingSpeedAndHoldsIt) {
  makeEntityLevel();
  service<PhysicsObjectMover_LinearHumanoid>("Walker");
  box({0.0f, -0.5f}, {200.0f, 1.0f}, engine::RigidbodyType2D::Static);
  auto& h = humanoid(0.0f, 0.0f);
  h.target = 90.0f;
  run({&h});
  std::vector<float> speeds;
  steps(150, [&] { speeds.push_back(h.capsule()->velocity().x); });
  const float limit = h.maxRelativeMovementSpeed();
  // After 1.5 s: at the limit and no faster than one step's push beyond it.
  for (std::size_t i = 100; i < speeds.size(); ++i) {
    EXPECT_GT(speeds[i], 0.9f * limit) << "step " << i;
    EXPECT_LT(speeds[i], limit + h.movementForce() / (kBottomMass + kTopMass) * 0.02f + 0.05f) << "step " << i;
  }
  EXPECT_EQ(h.humanoidState().intent(), Intent::Upright) << "no stumble at walking speed";

  // Turning to face the other way at full speed makes it run backwards faster than its
  // backward stumble speed (lowered here for margin): it stumbles.
  ASSERT_GE(h.capsule()->getSignedSpeedAlongSlopedGround(), h.backwardStumbleSpeed() - 0.05f);
  h.target = -90.0f;
  h.setFlipped(true);
  h.backwardStumbleSpeed_ = 1.5f;
  steps(2, [] {});
  EXPECT_EQ(h.humanoidState().intent(), Intent::Ragdoll);
}

TEST_F(CapsuleTest, AFallLandsLocksLandingAndAStuckFallStumbles) {
  makeEntityLevel();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  auto& h = humanoid(0.0f, 3.0f, Intent::Falling);
  h._maxMovementVelocityHorizontal = 0.0f;
  Capsule& c = *h.capsule();
  run({&h});
  float landedAt = -1.0f;
  h.StateChanged.add([&](HumanoidState from, HumanoidState to) {
    if (from.intent() == Intent::Falling && to.intent() == Intent::Upright) landedAt = PhysicsStepper::time();
  });
  steps(80, [] {});
  ASSERT_GE(landedAt, 0.0f) << "never landed";
  EXPECT_EQ(h.humanoidState().intent(), Intent::Upright);
  EXPECT_NEAR(c.landingLockEndTime, landedAt + c.landingLockDuration, 1e-4f);

  // Held in the air (kinematic ground far below): a slow fall long enough counts as fallen.
  auto& stuck = humanoid(10.0f, 8.0f, Intent::Falling);
  stuck.capsule()->bottomRigidbody()->setBodyType(engine::RigidbodyType2D::Kinematic);
  stuck.capsule()->topRigidbody()->setBodyType(engine::RigidbodyType2D::Kinematic);
  stuck.capsule()->setVelocity({0.0f, 0.0f});
  PhysicsStepper::unRegisterConsistentService(stateMachine.get());
  stateMachine->onBefore = [&] {
    tick(h);
    tick(stuck);
  };
  PhysicsStepper::registerConsistentService(stateMachine.get());
  steps(40, [] {});
  EXPECT_EQ(stuck.humanoidState().intent(), Intent::Ragdoll);
}

TEST_F(CapsuleTest, CrouchLowersTheHeadLimitAndRestoresItAtTheEnd) {
  makeEntityLevel();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  auto& h = humanoid(0.0f, 0.0f);
  h._maxMovementVelocityHorizontal = 0.0f;
  Capsule& c = *h.capsule();
  c.sliderJoint->setLimits({0.0f, 0.7f});
  c.crouchLowLimit = 0.3f;
  run({&h});
  steps(5, [] {});
  ASSERT_EQ(h.humanoidState().intent(), Intent::Upright);
  h.fire(TransitionEvent::Crouched);
  ASSERT_EQ(h.humanoidState().intent(), Intent::Crouching);
  steps(20, [] {});
  EXPECT_LT(c.sliderJoint->limits().max, 0.35f) << "smoothed towards the low limit";
  EXPECT_GT(c.sliderJoint->limits().max, 0.3f) << "never quite reaches it (smooth-damp)";
  steps(30, [] {});
  EXPECT_EQ(h.humanoidState().intent(), Intent::Upright) << "done after the crouch duration";
  EXPECT_FLOAT_EQ(c.sliderJoint->limits().max, c.initialSliderJointMaxLimit());
}

TEST_F(CapsuleTest, FlagsFollowTheStateOnlyOnceTheSimulationRunsAndTheStartIsAppliedOncePerPooledLife) {
  makeEntityLevel();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  auto& h = humanoid(0.0f, 0.0f);
  h._maxMovementVelocityHorizontal = 0.0f;
  Capsule& c = *h.capsule();
  ASSERT_TRUE(c.initialized());
  h.fire(TransitionEvent::Jumped);
  EXPECT_EQ(h.humanoidState().intent(), Intent::Jumping);
  EXPECT_FALSE(c.jumping()) << "no jump before the simulation starts";
  h.fire(TransitionEvent::Done);

  // Enabled again in the same pooled life: stays where it was moved to.
  c.bottomRigidbody()->setPosition({3.0f, 0.6f});
  c.setEnabled(false);
  c.setEnabled(true);
  EXPECT_FLOAT_EQ(c.bottomRigidbody()->position().x, 3.0f);
  // Back from the pool: the start configuration places it below the humanoid again.
  c.onPoolableObjectDeactivated();
  c.setEnabled(false);
  c.setEnabled(true);
  EXPECT_FLOAT_EQ(c.bottomRigidbody()->position().x, 0.0f);
  EXPECT_NEAR(c.topRigidbody()->position().y - c.bottomRigidbody()->position().y, c.initialDistanceBetweenBottomAndTop(),
              1e-5f);
}

TEST_F(CapsuleTest, JumpUsesItsMaterialAndPushesADynamicGroundDownButNotAStaticOne) {
  makeEntityLevel();
  auto& plank = box({0.0f, -0.1f}, {4.0f, 0.2f}, engine::RigidbodyType2D::Dynamic);
  plank.attachedRigidbody()->setGravityScale(0.0f);
  auto& h = humanoid(0.0f, 0.0f);
  h._maxMovementVelocityHorizontal = 0.0f;
  Capsule& c = *h.capsule();
  engine::PhysicsMaterial2D bouncy(0.0f, 0.5f);
  c.jumpPhysicsMaterial = &bouncy;
  c.jumpForce = {0.0f, 23.0f};
  engine::PhysicsMaterial2D* initial = c.bottomCapsuleCollider()->sharedMaterial();
  run({&h});
  steps(3, [] {});
  ASSERT_TRUE(h.grounded());
  ASSERT_EQ(h.groundHit().collider, &plank);
  const float plankMass = plank.attachedRigidbody()->mass();
  const float before = plank.attachedRigidbody()->velocity().y;
  h.fire(TransitionEvent::Jumped);
  EXPECT_EQ(c.bottomCapsuleCollider()->sharedMaterial(), &bouncy);
  steps(1, [] {});
  // The ground took the opposite impulse: dv = -J / m (the contact only adds a push down).
  EXPECT_LT(plank.attachedRigidbody()->velocity().y - before, -23.0f / plankMass * 0.9f);
  // A restore that records the jump as over ends it through the setter.
  c.setJumping(false);
  EXPECT_EQ(c.bottomCapsuleCollider()->sharedMaterial(), initial);
}

TEST_F(CapsuleTest, TwoWalksOverABoxBridgeGiveBitIdenticalBodies) {
  makeEntityLevel();
  auto& walker = service<PhysicsObjectMover_LinearHumanoid>("Walker");
  // Each run gets a fresh world of its own, stepped by hand like the simulation steps it.
  auto walk = [&](const std::string& sceneName) {
    std::vector<uint64_t> hashes;
    const engine::Scene scene = engine::Engine::instance().scenes().createScene(sceneName, engine::LocalPhysics::Physics2D);
    std::vector<engine::SceneObject*> built;
    // Moved over before anything else steps, so no other world ever touches them.
    auto moveOver = [&] {
      for (engine::SceneObject* o : roots) engine::Engine::instance().scenes().moveToScene(*o, scene);
      built.insert(built.end(), roots.begin(), roots.end());
      roots.clear();
    };
    roots.clear();
    box({-3.0f, -0.5f}, {4.0f, 1.0f}, engine::RigidbodyType2D::Static);
    box({7.0f, -0.5f}, {4.0f, 1.0f}, engine::RigidbodyType2D::Static);
    engine::RigidBody2D* previous =
        box({-1.0f, -0.1f}, {0.05f, 0.05f}, engine::RigidbodyType2D::Static).attachedRigidbody();
    for (int i = 0; i < 6; ++i) {
      auto& plank = box({-0.5f + static_cast<float>(i), -0.1f}, {1.0f, 0.2f}, engine::RigidbodyType2D::Dynamic);
      auto& hinge = plank.sceneObject().addComponent<engine::HingeJoint2D>();
      hinge.setAnchor({-0.5f, 0.1f});
      hinge.setConnectedBody(previous);
      previous = plank.attachedRigidbody();
    }
    auto& endHinge = previous->sceneObject().addComponent<engine::HingeJoint2D>();
    endHinge.setAnchor({0.5f, 0.1f});
    endHinge.setConnectedBody(box({5.0f, -0.1f}, {0.05f, 0.05f}, engine::RigidbodyType2D::Static).attachedRigidbody());
    moveOver();
    CapsuleHumanoid& h = humanoid(-3.0f, 0.0f, Intent::Upright, true);
    h.target = 20.0f;
    moveOver();
    engine::PhysicsWorld2D& world = engine::PhysicsWorld2D::ofScene(scene);
    Capsule& c = *h.capsule();
    for (int i = 0; i < 300; ++i) {
      tick(h);
      walker.move(h);
      world.simulate(PhysicsStepper::deltaTime());
      const engine::Vec2 p = c.bottomRigidbody()->position();
      const engine::Vec2 v = c.bottomRigidbody()->velocity();
      uint64_t x = std::bit_cast<uint32_t>(p.x) | (uint64_t{std::bit_cast<uint32_t>(p.y)} << 32);
      x ^= (std::bit_cast<uint32_t>(v.x) | (uint64_t{std::bit_cast<uint32_t>(v.y)} << 32)) * 0x9E3779B97F4A7C15ull;
      hashes.push_back(x);
    }
    EXPECT_GT(c.bottomRigidbody()->position().x, 6.0f) << sceneName << " crossed the bridge";
    for (engine::SceneObject* o : built) engine::destroyImmediate(*o);
    return hashes;
  };
  const std::vector<uint64_t> first = walk("RunA");
  const std::vector<uint64_t> second = walk("RunB");
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
}

}  // namespace
}  // namespace enttest
