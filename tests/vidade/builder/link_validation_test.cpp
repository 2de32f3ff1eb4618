// The no-build test of the link validation sees a no-build area where its object is now, also
// when it moved within the frame with no physics step or query since.
#include "vidade/builder/vidade_link_validation.h"

#include <gtest/gtest.h>

#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

using B = V::VidadeLinkValidation;
using R = B::BuildingResult;
using C = B::BuildingChecks;

class LinkValidationTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel(10000);
  }
};

TEST_F(LinkValidationTest, ANoBuildAreaMovedWithinTheFrameIsSeenWhereItIsNow) {
  // A wall from x 2 to 3 and y -1 to 1, in the simulation's physics scene.
  auto& wall = engine::SceneObject::create("Wall", &root->transform());
  wall.transform().setPosition({2.5f, 0.0f, 0.0f});
  wall.setTag(B::kDisallowBuildingTag);
  wall.addComponent<engine::BoxCollider2D>().setSize({1.0f, 2.0f});
  setBridge([] {});
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  setState("BuildMode");
  step(2);
  ASSERT_NE(Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics(), nullptr);
  const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  const engine::Vec2 across[2] = {{1.0f, 0.0f}, {4.0f, 0.0f}};
  const engine::Vec2 above[2] = {{1.0f, 2.0f}, {4.0f, 2.0f}};
  EXPECT_EQ(B::validateLink(*woodConfig, across[0], across[1], C::Everything, links), R::Collision);
  EXPECT_EQ(B::validateLink(*woodConfig, above[0], above[1], C::Everything, links), R::Ok);

  // Two units up (y 1 to 3), in the same frame: the cached area list still holds it, and its
  // bounds are taken after the move.
  wall.transform().setPosition({2.5f, 2.0f, 0.0f});
  EXPECT_EQ(B::validateLink(*woodConfig, above[0], above[1], C::Everything, links), R::Collision);
  EXPECT_EQ(B::validateLink(*woodConfig, across[0], across[1], C::Everything, links), R::Ok);
  // And back down after a frame.
  wall.transform().setPosition({2.5f, 0.0f, 0.0f});
  step(1);
  EXPECT_EQ(B::validateLink(*woodConfig, across[0], across[1], C::Everything, links), R::Collision);
  EXPECT_EQ(B::validateLink(*woodConfig, above[0], above[1], C::Everything, links), R::Ok);
}

}  // namespace
}  // namespace vidadetest
