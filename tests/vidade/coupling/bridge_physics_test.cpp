// Real bridges under the coupled simulation: a Warren truss carries its weight and a load, the
// same span without diagonals collapses, a cable hangs; links break and joints follow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/physics2d/physics_world.h"
#include "engine/testing/support/log_capture.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"
#include "tests/vidade/support/vidade_test.h"
#include "vidade/builder/vidade_link_validation.h"

namespace vidadetest {
namespace {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// Pushes one joint down by a constant force before each engine step.
struct LoadService : Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  engine::Vec2 at;
  engine::Vec2 force;
  int32_t order() const override { return 3; }
  Action beforePhysics2D() const override {
    return [this] {
      if (V::VidadeJoint* j = V::VidadeJointRegistry::getVidadeJointAtPosition(
              V::VidadeJoint::jointsRegistry().elements, at))
        j->addImpactForce(force);
    };
  }
};

class BridgePhysicsTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel();
  }
  void TearDown() override {
    PhysicsStepper::unRegisterConsistentService(&load);
    VidadeTest::TearDown();
  }

  void run(int steps) {
    setState("SimulateMode");
    ASSERT_TRUE(runUntilStepping());
    const int start = PhysicsStepper::step();
    app().stepUntil([&] { return PhysicsStepper::step() >= start + steps; }, steps + 10);
  }
  // The solver's position of the joint built at `at`.
  engine::Vec2 solverPosition(engine::Vec2 at) const {
    const auto& simulated = manager->simulatedJoints();
    for (std::size_t i = 0; i < simulated.size(); ++i)
      if (simulated[i] && V::VidadeLinkValidation::areJointPositionsTheSame(simulated[i]->buildPosition(), at))
        return manager->vidadeState()->jointPosAndVel.position[static_cast<int>(i)];
    ADD_FAILURE() << "no joint at " << at.x << "," << at.y;
    return {};
  }
  // The mean solver position of the joints at `at` over the next `steps` steps (one per frame):
  // the bridges sway lightly damped, and the mean is their resting shape.
  std::vector<engine::Vec2> meanPositions(const std::vector<engine::Vec2>& at, int steps) {
    std::vector<engine::Vec2> sum(at.size());
    for (int i = 0; i < steps; ++i) {
      step(1);
      for (std::size_t k = 0; k < at.size(); ++k) sum[k] = sum[k] + solverPosition(at[k]);
    }
    for (auto& v : sum) v = v / static_cast<float>(steps);
    return sum;
  }
  int brokenLinks() const {
    int n = 0;
    for (const auto& l : manager->simulatedLinks())
      if (l && l->isBroken()) ++n;
    return n;
  }
  LoadService load;
};

TEST_F(BridgePhysicsTest, AWarrenTrussCarriesItsWeightAndALoad) {
  anchor({0, 0});
  anchor({8, 0});
  setBridge([this] { warren(true); });
  load.at = {4.0f, 0.0f};
  load.force = {0.0f, -18.0f};  // three joint weights
  PhysicsStepper::registerConsistentService(&load);
  run(150);
  ASSERT_EQ(manager->simulatedLinks().size(), 31u);
  const auto mean = meanPositions({{4.0f, 0.0f}, {4.5f, 1.0f}}, 110);
  EXPECT_EQ(brokenLinks(), 0);
  // As a beam of two chords (EA = 20000, h = 1, so EI = EA h^2 / 2 = 10000) with about
  // 4.2 mass per unit length under g = 6 (w = 25) and the load P = 18 at midspan:
  // 5 w L^4 / (384 EI) + P L^3 / (48 EI) = 0.133 + 0.019 = 0.15. Shear in the diagonals adds
  // to that; the mean deflection stays within three times the beam value.
  const float sag = -mean[0].y;
  std::printf("truss midspan deflection %.4f\n", sag);
  EXPECT_GT(sag, 0.05f);
  EXPECT_LT(sag, 0.45f);
  EXPECT_GT(mean[1].y, 0.55f);
  // The body of a joint follows its solver position.
  EXPECT_NEAR(jointAt({4.0f, 0.0f})->getBodyPosition().y, solverPosition({4.0f, 0.0f}).y, 0.05f);
}

TEST_F(BridgePhysicsTest, WithoutDiagonalsTheSameSpanCollapses) {
  anchor({0, 0});
  anchor({8, 0});
  setBridge([this] { warren(false); });
  run(100);
  // The top chord is held by nothing and falls; the bottom chord hangs as a chain, far below the
  // truss's sag: s^3 = 3 w L^4 / (64 k) with w = 12, L = 8, k = 20000 gives s = 0.49, about
  // which it still swings from its straight start (hardly damped here), its mean a little above.
  const float top = solverPosition({4.5f, 1.0f}).y;
  const auto bottom = meanPositions({{4.0f, 0.0f}}, 150);
  std::printf("chords top %.3f bottom %.3f\n", top, bottom[0].y);
  EXPECT_LT(top, -2.0f);
  EXPECT_LT(bottom[0].y, -0.25f);
  EXPECT_GT(bottom[0].y, -0.6f);
}

TEST_F(BridgePhysicsTest, ACableHangsInACatenaryLikeCurve) {
  Vt::VidadePhysics::VidadeLinkParameters cable = wood();
  cable.forceLinearStretching = 5000.0f;
  cable.forceLinearCompressing = 0.0f;  // a rope pushes nothing
  auto cableConfig = makeLinkConfig(3, cable);
  manager->setAvailableLinkElements({woodConfig, cableConfig});
  anchor({0, 0});
  anchor({8, 0});
  setBridge([this, cableConfig] {
    for (int i = 0; i < 8; ++i) build({static_cast<float>(i), 0.0f}, {static_cast<float>(i + 1), 0.0f}, cableConfig);
  });
  run(150);
  std::vector<engine::Vec2> at;
  for (int i = 1; i < 8; ++i) at.push_back({static_cast<float>(i), 0.0f});
  const auto mean = meanPositions(at, 150);
  // A chain held by its own stretch: tension T = w L^2 / (8 s) and stretch 8 s^2 / (3 L) give
  // s^3 = 3 w L^4 / (64 k) with w = 12 (joints and rope), k = 5000: s = 0.77.
  const float mid = mean[3].y;
  std::printf("cable midpoint %.3f\n", mid);
  EXPECT_LT(mid, -0.38f);
  EXPECT_GT(mid, -1.6f);
  // Lowest in the middle, falling monotonically towards it and symmetric.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_LT(mean[i + 1].y, mean[i].y) << i;
    EXPECT_NEAR(mean[i].y, mean[6 - i].y, 0.02f) << i;
  }
}

TEST_F(BridgePhysicsTest, OverloadedLinksBreakWithoutUndoAndTheirLonelyJointsGo) {
  Vt::VidadePhysics::VidadeLinkParameters weak = wood();
  weak.breakForceStretching = 5.0f;
  weak.breakForceCompressing = 5.0f;
  weak.massPerLength = 5.0f;
  auto weakConfig = makeLinkConfig(4, weak);
  manager->setAvailableLinkElements({weakConfig});
  anchor({0, 0});
  setBridge([this, weakConfig] { build({0.0f, 0.0f}, {2.0f, 0.0f}, weakConfig); });
  run(60);
  ASSERT_EQ(manager->simulatedLinks().size(), 1u);
  V::VidadeLinkComponent* link = manager->simulatedLinks()[0].get();
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->isBroken());
  EXPECT_TRUE(manager->vidadeState()->linkBroken[0]);
  // The free end lost its only link and was destroyed; its solver slot stays.
  EXPECT_EQ(manager->simulatedJoints().size(), 2u);
  EXPECT_FALSE(static_cast<bool>(manager->simulatedJoints()[1]));
  EXPECT_FALSE(ChangeHistory::canUndo());
  // The run costs the bridge as built: the broken link and the joint that went still count.
  EXPECT_EQ(budgetHandler->currentCosts(), 210);
}

TEST_F(BridgePhysicsTest, SolverSlotsFollowTheRunsListsEvenWhenAnAnchorRegisteredLate) {
  anchor({0, 0});
  setBridge([this] {
    build({0.0f, 0.0f}, {1.0f, 0.0f});
    // An anchor that joins after the built joints (a spawned object, say).
    anchor({2, 0});
    build({1.0f, 0.0f}, {2.0f, 0.0f});
  });
  run(50);
  const auto& s = *manager->vidadeState();
  ASSERT_EQ(s.linkCount, 2);
  for (int k = 0; k < s.linkCount; ++k) {
    const V::VidadeLinkComponent* l = manager->simulatedLinks()[static_cast<std::size_t>(k)].get();
    EXPECT_EQ(manager->simulatedJoints()[static_cast<std::size_t>(s.links[k].jointFrom)].get(), l->getJoint(0));
    EXPECT_EQ(manager->simulatedJoints()[static_cast<std::size_t>(s.links[k].jointTo)].get(), l->getJoint(1));
  }
  EXPECT_EQ(brokenLinks(), 0);
}

TEST_F(BridgePhysicsTest, StoppingARunWipesTheBridgeAndLeavesTheAnchorsClean) {
  V::VidadeJoint& a = anchor({0, 0});
  setBridge([this] { build({0.0f, 0.0f}, {1.0f, 0.0f}); });
  run(5);
  ASSERT_EQ(a.attachedLinks().size(), 1u);
  setState("BuildMode");
  step(2);
  EXPECT_TRUE(a.attachedLinks().empty());
  EXPECT_TRUE(links().empty());
  EXPECT_EQ(joints().size(), 1u);
  EXPECT_FALSE(ChangeHistory::canUndo());
  EXPECT_EQ(budgetHandler->currentCosts(), 0);
  EXPECT_FLOAT_EQ(a.vidadeJointMass(), 1.0f);
}

TEST_F(BridgePhysicsTest, ABodyOnTheDeckPushesItsJointsDown) {
  anchor({0, 0});
  anchor({4, 0});
  setBridge([this] {
    for (int i = 0; i < 4; ++i) build({static_cast<float>(i), 0.0f}, {static_cast<float>(i + 1), 0.0f});
  });
  // A heavy crate resting on the deck above the middle joint.
  auto& crate = engine::SceneObject::create("Crate", &root->transform());
  crate.setActive(false);
  crate.transform().setPosition({2.0f, 0.4f, 0.0f});
  auto& body = crate.addComponent<engine::RigidBody2D>();
  body.setMass(20.0f);
  crate.addComponent<engine::BoxCollider2D>().setSize({0.6f, 0.6f});
  run(100);
  const auto empty = meanPositions({{2.0f, 0.0f}}, 50);
  setState("BuildMode");
  step(2);
  crate.setActive(true);
  run(100);
  const auto loaded = meanPositions({{2.0f, 0.0f}, {1.0f, 0.0f}}, 50);
  std::printf("deck empty %.4f\n", empty[0].y);
  EXPECT_LT(empty[0].y, -0.1f);
  EXPECT_GT(empty[0].y, -0.45f);
  EXPECT_LT(loaded[0].y, empty[0].y - 0.1f);
  std::printf("deck under crate %.4f\n", loaded[0].y);
  // Without the crate the deck hangs as a chain under its own weight (w = 18 per unit, k = 20000:
  // s^3 = 3 w L^4 / (64 k), s = 0.22); the crate's weight reaches the joints only through the
  // links' contacts, shared over the three joints under it, and pulls the deck to about twice
  // that sag.
  EXPECT_LT(loaded[0].y, 2.0f * empty[0].y);
  EXPECT_LT(loaded[0].y, loaded[1].y);
  EXPECT_GT(body.position().y, -1.0f);  // still on the deck
}

TEST_F(BridgePhysicsTest, AnAnchorOnAMovingBodyPullsItWithTheBridgesLoad) {
  // A floating pontoon (no gravity of its own) carrying one anchor of a two-link arm.
  auto& pontoon = engine::SceneObject::create("Pontoon", &root->transform());
  pontoon.transform().setPosition({0.0f, 0.0f, 0.0f});
  auto& body = pontoon.addComponent<engine::RigidBody2D>();
  body.setGravityScale(0.0f);
  body.setMass(50.0f);
  auto& a = engine::SceneObject::create("Anchor", &pontoon.transform());
  a.setActive(false);
  a.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
  auto& j = a.addComponent<V::VidadeJoint>();
  j.grounded_ = true;
  j.elementConfig = jointConfig;
  a.setActive(true);
  anchor({2, 0});
  step(1);
  ASSERT_TRUE(j.hasDynamicParent());
  setBridge([this] {
    build({0.0f, 0.0f}, {1.0f, 0.0f});
    build({1.0f, 0.0f}, {2.0f, 0.0f});
  });
  run(30);
  // Half the arm's weight hangs on the pontoon and drags it down; nothing else moves it.
  EXPECT_LT(body.velocity().y, -0.01f);
  EXPECT_LT(body.position().y, 0.0f);
}

TEST_F(BridgePhysicsTest, ANaNSolverPositionLeavesTheBodysVelocityAndLogsOncePerStep) {
  anchor({0, 0});
  setBridge([this] { build({0.0f, 0.0f}, {1.0f, 0.0f}); });
  run(5);
  V::VidadeJoint* free = manager->simulatedJoints()[1].get();
  ASSERT_NE(free, nullptr);
  engine::testing::LogCapture log;
  auto& s = const_cast<Vt::VidadePhysics::VidadeState&>(*manager->vidadeState());
  s.jointPosAndVel.position[1] = {std::nanf(""), 0.0f};
  const engine::Vec2 before = free->rigidBody()->velocity();
  manager->beforeHostPhysics();
  EXPECT_EQ(log.count("Tried to assign NaN moveDelta to joint velocity"), 1);
  EXPECT_EQ(free->rigidBody()->velocity(), before);
}

// Links with dynamic bodies follow their joints by velocity; a hard hit that drives one away
// from its joints breaks it.
class DynamicLinkTest : public BridgePhysicsTest {
 protected:
  void SetUp() override {
    BridgePhysicsTest::SetUp();
    dynamicWood = makeLinkConfig(7, wood());
    dynamicWood->dynamicBody = true;
    manager->setAvailableLinkElements({dynamicWood});
    anchor({0, 0});
    anchor({4, 0});
    setBridge([this] {
      build({0.0f, 0.0f}, {2.0f, 1.0f}, dynamicWood);
      build({2.0f, 1.0f}, {4.0f, 0.0f}, dynamicWood);
    });
  }
  std::shared_ptr<V::VidadeLinkElementConfig> dynamicWood;
};

TEST_F(DynamicLinkTest, ALinkBodyFollowsItsJoints) {
  engine::testing::LogCapture log;
  run(60);
  ASSERT_EQ(manager->simulatedLinks().size(), 2u);
  for (const auto& ref : manager->simulatedLinks()) {
    V::VidadeLinkComponent* l = ref.get();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isDynamic());
    EXPECT_FALSE(l->isBroken());
    const engine::Vec2 j0 = l->getJoint(0)->getBodyPosition();
    const engine::Vec2 v = l->getJoint(1)->getBodyPosition() - j0;
    const float expected = -std::atan2(-v.y, v.x) * 57.29578f;
    // About a step behind while the bridge sags and sways.
    EXPECT_LT(engine::distance(l->rigidBody()->position(), j0), 0.15f);
    const float off = std::remainder(l->rigidBody()->rotation() - expected, 360.0f);
    EXPECT_LT(std::fabs(off), 5.0f);
  }
  EXPECT_EQ(log.count("NaN"), 0);
}

TEST_F(DynamicLinkTest, AHardHitDrivesALinkOffItsJointsAndBreaksIt) {
  auto& ball = engine::SceneObject::create("Ball", &root->transform());
  ball.setActive(false);
  ball.transform().setPosition({1.0f, 3.0f, 0.0f});
  auto& body = ball.addComponent<engine::RigidBody2D>();
  body.setMass(500.0f);
  body.setGravityScale(0.0f);
  ball.addComponent<engine::CircleCollider2D>().setRadius(0.3f);
  ball.addComponent<Vt::Snapshots::Rigidbody2DSnapshot>();
  run(5);
  ball.setActive(true);
  body.setVelocity({0.0f, -40.0f});
  step(20);
  EXPECT_GE(brokenLinks(), 1);
}

TEST(VidadeCouplingMath, ExponentialSmoothingAndTheJointCollisionBreakTime) {
  using M = V::VidadePhysicsSolverManager;
  EXPECT_FLOAT_EQ(M::exponentialSmoothing(3.0f, 5.0f, 0.0f, 0.02f), 5.0f);
  // The reaction force applied to a moving parent per step: 1 - exp(-0.02 / 0.1), about 18 %.
  const engine::Vec2 applied = M::exponentialSmoothing(engine::Vec2::zero(), engine::Vec2{100.0f, 0.0f}, 0.1f, 0.02f);
  EXPECT_NEAR(applied.x, 18.1f, 0.05f);
  // A constant raw factor 1.5 from 0 passes 1 on the sixth step of 0.02 s.
  float f = 0.0f;
  int steps = 0;
  while (f <= 1.0f && steps < 100) {
    f = M::exponentialSmoothing(f, 1.5f, 0.1f, 0.02f);
    ++steps;
  }
  EXPECT_EQ(steps, 6);
}

// A body at rest on the deck meets it at no relative speed; its weight still reaches the joints:
// averaged over two seconds, at least 80 % of m g of the rigid-body world (the bounce damping
// of the contact forces takes the rest, more the heavier the body is).
TEST_F(BridgePhysicsTest, ABodyRestingOnTheDeckPassesOnItsWholeWeight) {
  constexpr float kMass = 5.0f;  // a survivor's weight
  // The levels' tuning and a stiff, damped deck, so the joints can hold what rests on them.
  auto& c = manager->physicsConfig;
  c.iterations = 20;
  c.maximumAcceleration = 2000.0f;
  c.drag = 4.0f;
  c.dragVelocityPower = 1.0f;
  c.dragMaxVelocity = 0.5f;
  Vt::VidadePhysics::VidadeLinkParameters stiff = wood();
  stiff.massPerLength = 0.5f;
  stiff.forceLinearStretching = stiff.forceLinearCompressing = 100000.0f;
  stiff.velocityDamping = 5000.0f;
  auto deckConfig = makeLinkConfig(5, stiff);
  manager->setAvailableLinkElements({deckConfig});
  anchor({0, 0});
  anchor({4, 0});
  setBridge([this, deckConfig] {
    for (int i = 0; i < 4; ++i) build({static_cast<float>(i), 0.0f}, {static_cast<float>(i + 1), 0.0f}, deckConfig);
  });
  auto& crate = engine::SceneObject::create("Crate", &root->transform());
  crate.transform().setPosition({1.5f, 0.4f, 0.0f});
  auto& body = crate.addComponent<engine::RigidBody2D>();
  body.setMass(kMass);
  crate.addComponent<engine::BoxCollider2D>().setSize({0.6f, 0.6f});
  run(150);  // landed and settled
  engine::Vec2 sum;
  const int steps = 100;
  for (int i = 0; i < steps; ++i) {
    step(1);
    const auto& s = *manager->vidadeState();
    for (int j = 0; j < s.jointCount; ++j) sum = sum + s.jointExternalForces[j];
  }
  const float weight = kMass * engine::PhysicsWorld2D::of(crate).gravity().magnitude();
  std::printf("mean load %.2f of weight %.2f\n", -sum.y / steps, weight);
  EXPECT_GT(-sum.y / static_cast<float>(steps), 0.8f * weight);
  EXPECT_LT(-sum.y / static_cast<float>(steps), 1.05f * weight);
  EXPECT_NEAR(sum.x / static_cast<float>(steps), 0.0f, 0.05f * weight);
  EXPECT_EQ(brokenLinks(), 0);
}

}  // namespace
}  // namespace vidadetest
