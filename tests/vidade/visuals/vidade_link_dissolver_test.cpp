// A broken link stops colliding after the collision delay and stops being simulated after the
// dissolve time; an intact link is left alone.
#include "vidade/visuals/vidade_link_dissolver.h"

#include <gtest/gtest.h>

#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

// Builds a one-link bridge and checks what a break does to that link's own collider and rigid
// body. SetUp creates the dissolve service before a test places a link, weakLink puts the
// dissolver on the link prefab, and each test then enters SimulateMode and steps the app. The
// break force passed to weakLink decides whether the link gives way.
class VidadeLinkDissolverTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel();
    engine::SceneObject::create("DissolveService").addComponent<V::VidadeLinkDissolveService>();
    step(1);
  }
  // A weak link template that carries the dissolver.
  std::shared_ptr<V::VidadeLinkElementConfig> weakLink(float breakForce) {
    Vt::VidadePhysics::VidadeLinkParameters p = wood();
    p.breakForceStretching = p.breakForceCompressing = breakForce;
    // The 2-unit links built below get a mass of 10 from this (5 x 2), so their own weight loads
    // them with no body on the bridge.
    p.massPerLength = 5.0f;
    auto config = makeLinkConfig(4, p);
    config->prefab->addComponent<V::VidadeLinkDissolver>();
    manager->setAvailableLinkElements({config});
    return config;
  }
};

TEST_F(VidadeLinkDissolverTest, ABrokenLinkStopsCollidingThenStopsBeingSimulated) {
  auto config = weakLink(5.0f);
  // Only this end is anchored; the other is free to fall and pulls on the link.
  anchor({0, 0});
  setBridge([this, config] { build({0.0f, 0.0f}, {2.0f, 0.0f}, config); });
  setState("SimulateMode");
  // The emptiness check guards links()[0] on steps where no link exists yet.
  ASSERT_TRUE(app().stepUntil([] { return !links().empty() && links()[0]->isBroken(); }, 200)) << log().dump();
  V::VidadeLinkComponent* link = links()[0];
  auto* dissolver = link->sceneObject().getComponent<V::VidadeLinkDissolver>();
  ASSERT_NE(dissolver, nullptr);
  auto* box = link->sceneObject().getComponent<engine::BoxCollider2D>();
  auto* body = link->sceneObject().getComponent<engine::RigidBody2D>();
  EXPECT_TRUE(box->enabled());
  EXPECT_FALSE(dissolver->collisionDeactivated());

  using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
  ASSERT_TRUE(app().stepUntil([&] { return dissolver->dissolveValueNormalized() >= 0.5f; }, 400));
  // Past half a second, before a second and a half.
  EXPECT_TRUE(dissolver->collisionDeactivated());
  EXPECT_FALSE(box->enabled());
  // The stages are separate: the collider is already off while the body still moves.
  EXPECT_TRUE(body->simulated());
  ASSERT_TRUE(app().stepUntil([&] { return dissolver->dissolveValueNormalized() >= 1.0f; }, 400));
  step(2);
  EXPECT_TRUE(dissolver->simulationStopped());
  EXPECT_FALSE(body->simulated());
  EXPECT_FLOAT_EQ(dissolver->dissolveValueNormalized(), 1.0f);
}

TEST_F(VidadeLinkDissolverTest, AnIntactLinkAndADirectCallWithoutABreakChangeNothing) {
  auto config = weakLink(1e9f);
  anchor({0, 0});
  anchor({2, 0});
  setBridge([this, config] { build({0.0f, 0.0f}, {2.0f, 0.0f}, config); });
  setState("SimulateMode");
  step(80);
  ASSERT_EQ(links().size(), 1u);
  auto* dissolver = links()[0]->sceneObject().getComponent<V::VidadeLinkDissolver>();
  ASSERT_NE(dissolver, nullptr);
  // If this call did not depend on a break, the dissolve value asserted below would leave 0.
  dissolver->updateDissolve(10.0f);
  EXPECT_FALSE(dissolver->collisionDeactivated());
  EXPECT_FLOAT_EQ(dissolver->dissolveValueNormalized(), 0.0f);
  EXPECT_TRUE(links()[0]->sceneObject().getComponent<engine::BoxCollider2D>()->enabled());
}

}  // namespace
}  // namespace vidadetest
