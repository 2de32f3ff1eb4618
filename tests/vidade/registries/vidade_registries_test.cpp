// Registry indexes, position and nearest queries, the saved form, destroying everything but the
// anchors, and merging three joints on one position.
#include <gtest/gtest.h>

#include "framework/objects/scene_object_helper.h"
#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

// Exercises the joint and link registries on a small level, with grounded joints from anchor() and
// links from build(). Links that meet at a position share the joint there, so the order of the
// calls fixes the registration order the tests rely on. Builds, removals and merges go through the
// change history, which the undo checks use.
class VidadeRegistriesTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel();
  }
};

TEST_F(VidadeRegistriesTest, IndexesAreRegistrationPositionsAndAreNotRenumbered) {
  V::VidadeJoint& a = anchor({0, 0});
  V::VidadeJoint& b = anchor({1, 0});
  V::VidadeJoint& c = anchor({2, 0});
  EXPECT_EQ(a.registryIndex(), 0);
  EXPECT_EQ(b.registryIndex(), 1);
  EXPECT_EQ(c.registryIndex(), 2);
  int changes = 0;
  const auto token = V::VidadeJoint::jointsRegistry().JointChanged.add([&changes](V::VidadeJoint*) { ++changes; });
  // Registering a joint again returns the index it already has and raises no JointChanged.
  EXPECT_EQ(V::VidadeJoint::jointsRegistry().registerElement(&a), 0);
  EXPECT_EQ(changes, 0);
  Vt::Essentials::SceneObjectHelper::destroyImmediate(b.sceneObject());
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(joints().size(), 2u);
  EXPECT_EQ(c.registryIndex(), 2);
  V::VidadeJoint& d = anchor({3, 0});
  // The new index is the element count at registration, here 2, which c still holds. An index is
  // therefore neither unique nor a place in the element list.
  EXPECT_EQ(d.registryIndex(), 2);
  // The handler refers to the local counter, so it must be removed before the test returns.
  V::VidadeJoint::jointsRegistry().JointChanged.remove(token);
}

TEST_F(VidadeRegistriesTest, NearestQueriesAndTheSavedForm) {
  anchor({0, 0});
  build({0.0f, 0.0f}, {2.0f, 0.0f});
  build({2.0f, 0.0f}, {2.0f, 2.0f});
  engine::Vec2 at;
  // The joint is 0.005 away, within the limit of 0.01; the next query, 0.02 away, finds nothing.
  EXPECT_EQ(V::VidadeJointRegistry::getNearestJointPosition_PS(joints(), {2.005f, 0.0f}, at, 0.01f), jointAt({2, 0}));
  EXPECT_EQ(at, engine::Vec2(2.0f, 0.0f));
  EXPECT_EQ(V::VidadeJointRegistry::getNearestJointPosition_PS(joints(), {2.02f, 0.0f}, at, 0.01f), nullptr);
  // A limit of 0 means no limit: the joint found is 7 units away.
  EXPECT_EQ(V::VidadeJointRegistry::getNearestJointPosition_PS(joints(), {9.0f, 0.0f}, at, 0.0f), jointAt({2, 0}));
  // Equidistant: the earlier registered.
  EXPECT_EQ(V::VidadeJointRegistry::getNearestJointPosition_PS(joints(), {1.0f, 0.0f}, at, 0.0f), jointAt({0, 0}));
  V::VidadeLinkComponent* nearest = V::VidadeLinkComponent::linksRegistry().getNearestLinkPosition_PS({1.0f, 0.3f}, at, 0.0f);
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(at, engine::Vec2(1.0f, 0.0f));

  const auto jointsData = V::VidadeJoint::jointsRegistry().getVidadeData();
  ASSERT_EQ(jointsData.size(), 3u);
  EXPECT_TRUE(jointsData[0].Grounded);
  EXPECT_LT(jointsData[0].ElementId, 0);
  EXPECT_EQ(jointsData[2].Position_PS, engine::Vec2(2.0f, 2.0f));
  const auto linksData = V::VidadeLinkComponent::linksRegistry().getVidadeData();
  ASSERT_EQ(linksData.size(), 2u);
  EXPECT_EQ(linksData[0].ConfigId, woodConfig->id);
  // Saved links name their joints by element id, not by registry index.
  EXPECT_EQ(linksData[0].FromJointId, jointsData[0].ElementId);
  EXPECT_EQ(linksData[0].ToJointId, jointsData[1].ElementId);
}

TEST_F(VidadeRegistriesTest, DestroyingAllLinksLeavesAnchorsAndJointsThatHadNoLink) {
  anchor({0, 0});
  build({0.0f, 0.0f}, {2.0f, 0.0f});
  build({2.0f, 0.0f}, {4.0f, 0.0f});
  V::VidadeLinkComponent::linksRegistry().destroyAllElements();
  EXPECT_TRUE(links().empty());
  ASSERT_EQ(joints().size(), 1u);
  EXPECT_TRUE(joints()[0]->grounded());
  // One undo brings back one of the two links, so the removals are separate history steps.
  ChangeHistory::undo();
  EXPECT_EQ(links().size(), 1u);

  build({5.0f, 0.0f}, {6.0f, 0.0f});
  // Removing the joints takes their links along, both the restored one and the new one; only the
  // anchor stays.
  V::VidadeJoint::jointsRegistry().destroyAllElements();
  ASSERT_EQ(joints().size(), 1u);
  EXPECT_TRUE(links().empty());
}

TEST_F(VidadeRegistriesTest, MergingThreeJointsKeepsTheEarliestAndOneUndoRestoresAll) {
  build({0.0f, 0.0f}, {1.0f, 0.0f});
  build({3.0f, 0.0f}, {2.0f, 0.0f});
  build({1.0f, 2.0f}, {1.0f, 1.0f});
  // Move (2, 0) and (1, 1) onto (1, 0) without going through the merge.
  jointAt({2, 0})->updatePosition({1.005f, 0.0f});
  // Both moved joints end slightly off (1, 0), by 0.005 and 0.004, yet still count as being on
  // that position.
  jointAt({1, 1})->updatePosition({1.0f, 0.004f});
  // Emptied so that the single undo below can only take back the merge.
  ChangeHistory::clearHistory();
  V::VidadeJoint* keep = jointAt({1, 0});
  const int keepId = keep->elementId();
  V::VidadeJointRegistry::mergeJointsAtPosition(joints(), {1.0f, 0.0f});
  ASSERT_EQ(V::VidadeJointRegistry::getVidadeJointsAtPosition(joints(), {1.0f, 0.0f}).size(), 1u);
  EXPECT_EQ(jointAt({1, 0})->elementId(), keepId);
  EXPECT_EQ(jointAt({1, 0})->attachedLinks().size(), 3u);
  ChangeHistory::undo();
  EXPECT_EQ(V::VidadeJointRegistry::getVidadeJointsAtPosition(joints(), {1.0f, 0.0f}).size(), 3u);
  // Three separate links with two joints each, so six joints once the merge is undone.
  EXPECT_EQ(joints().size(), 6u);
  for (V::VidadeJoint* j : joints()) EXPECT_EQ(j->attachedLinks().size(), 1u);
}

TEST_F(VidadeRegistriesTest, TheReachSetNeverHoldsTheStartOrItsNeighbours) {
  auto strut = makeLinkConfig(6, wood());
  V::VidadeLinkElementConfig material = *woodConfig;
  // The null entry is a marker: its survival shows that the list was not touched.
  std::vector<V::VidadeJoint*> result{nullptr};
  V::VidadeJointRegistry::findJointsInBuildRangeOfJoint(joints(), &material, nullptr, links(), &result);
  EXPECT_EQ(result.size(), 1u);  // no strut material: left as it was
  material.autoBuildConfig = strut.get();
  build({0.0f, 0.0f}, {2.0f, 0.0f});
  build({0.0f, 2.0f}, {2.0f, 2.0f});
  V::VidadeJointRegistry::findJointsInBuildRangeOfJoint(joints(), &material, jointAt({0, 0}), links(), &result);
  // Of four joints, the start (0, 0) and its neighbour (2, 0) drop out. The other two follow in
  // registration order, and the null marker is gone because the list is refilled.
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0], jointAt({0, 2}));
  EXPECT_EQ(result[1], jointAt({2, 2}));
}

}  // namespace
}  // namespace vidadetest
