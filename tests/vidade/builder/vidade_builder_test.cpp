// The builder on plane positions: validation order, the free end held to reach and snapped,
// previews that count against the budget, and building with struts in one undo step.
#include "vidade/builder/vidade_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/lookup/top_down_services_provider.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/manipulation/undo_redo_manipulation_canceler.h"
#include "tests/vidade/support/vidade_test.h"
#include "vidade/history/change_history_service.h"

namespace vidadetest {
namespace {

using B = V::VidadeBuilder;
using R = B::BuildingResult;
using C = B::BuildingChecks;

// The tests drive the builder the way a press, drag and release would, or call the static
// validateLink directly. SetUp makes a level with 10000 to spend and one active builder, whose
// scene events are collected in order in the events vector. A gesture runs through
// prepareBuildingElement, updateElementEndPoint and endBuildingElement or cancelBuild, in that
// order. Its outcome is read back from the link registries, the budget handler, the change history
// and the collected events.
class VidadeBuilderTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel(10000);
    auto& o = engine::SceneObject::create("Builder");
    // The component is added while the object is inactive, so activation finds it in place.
    o.setActive(false);
    builder = &o.addComponent<V::VidadeBuilder>();
    o.setActive(true);
    step(1);
    drain();
    // Subscribed only after the step and drain above, so whatever the start-up raises stays out of
    // the events the tests compare.
    builder->SceneEvent.add([this](const std::string& id, engine::Vec3, engine::SceneObject*) { events.push_back(id); });
  }
  // Press on the joint at `from`, drag to `to`, release.
  V::VidadeJoint* drag(engine::Vec2 from, engine::Vec2 to, bool autoBuild = false) {
    // The start must be an existing joint, so tests place an anchor or build a link there first.
    builder->prepareBuildingElement(jointAt(from), woodConfig);
    builder->updateElementEndPoint(to, true);
    return builder->endBuildingElement(autoBuild);
  }
  V::VidadeBuilder* builder = nullptr;
  std::vector<std::string> events;
};

TEST_F(VidadeBuilderTest, ValidationChecksInOrderAndTheFirstFailureDecides) {
  build({0, 0}, {2, 0});
  // This is a reference to the registry's own list, so validateLink compares the candidate with
  // the link built above.
  const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  // Too long and overlapping: TooLong; overlapping and too dear: Collision.
  EXPECT_EQ(B::validateLink(*woodConfig, {-4.0f, 0.1f}, {2.5f, 0.1f}, C::Everything, links), R::TooLong);
  // With no money left a priced link cannot pass the money check, so any other failure below shows
  // a check that ran before it.
  provider->budget = 0;
  // The candidate is 2 long, a valid length, and runs parallel to the built link only 0.1 above
  // it, which counts as overlap.
  EXPECT_EQ(B::validateLink(*woodConfig, {0.5f, 0.1f}, {2.5f, 0.1f}, C::Everything, links), R::Collision);
  EXPECT_EQ(B::validateLink(*woodConfig, {0.0f, 3.0f}, {2.0f, 3.0f}, C::Everything, links), R::NotEnoughMoney);
  // A length of 0.5 is below the minimum, and it is reported although the budget is also 0, so
  // length goes before money.
  EXPECT_EQ(B::validateLink(*woodConfig, {0.0f, 3.0f}, {0.5f, 3.0f}, C::Everything, links), R::TooShort);
  // The mask leaves out the money check, so the same link that was too dear two lines up passes
  // with a budget of 0.
  EXPECT_EQ(B::validateLink(*woodConfig, {0.0f, 3.0f}, {2.0f, 3.0f}, C::Length | C::Collision, links), R::Ok);
  provider->budget = 10000;
  // Shares the joint at (0, 0) with the built link but leaves it at about 27 degrees, so touching
  // at one end is not an overlap.
  EXPECT_EQ(B::validateLink(*woodConfig, {0.0f, 0.0f}, {2.0f, 1.0f}, C::Everything, links), R::Ok);
}

TEST_F(VidadeBuilderTest, TheFreeEndIsHeldToReachAndSnapsToTheGrid) {
  anchor({0, 0});
  builder->prepareBuildingElement(jointAt({0, 0}), woodConfig);
  EXPECT_EQ(builder->buildState(), B::BuildState::BuildPrepared);
  // (2.3, 0.2) is within reach and only gets rounded to the grid point (2, 0).
  builder->updateElementEndPoint({2.3f, 0.2f}, true);
  EXPECT_EQ(builder->buildMeta().buildingEndPosition_PS, engine::Vec2(2.0f, 0.0f));
  // The pointer is 7 away from the start; the end is pulled back along the same direction to the
  // longest reach, 5.
  builder->updateElementEndPoint({7.0f, 0.0f}, true);
  EXPECT_EQ(builder->buildMeta().buildingEndPosition_PS, engine::Vec2(5.0f, 0.0f));
  // The preview and its loose end count against the budget while they exist.
  EXPECT_EQ(V::VidadeLinkComponent::previewLinksRegistry().elements.size(), 1u);
  // Five units of wood at 100 each, plus 10 for the joint at the loose end, give 510; the anchor
  // adds nothing.
  EXPECT_EQ(budgetHandler->currentCosts(), 5 * 100 + 10);
  builder->cancelBuild();
  EXPECT_TRUE(V::VidadeLinkComponent::previewLinksRegistry().elements.empty());
  EXPECT_EQ(budgetHandler->currentCosts(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"StartBuild", "CancelBuild"}));
  // The preview came and went without leaving an undo entry.
  EXPECT_FALSE(ChangeHistory::canUndo());
}

TEST_F(VidadeBuilderTest, ALinkDraggedLeftIsStoredLeftToRightAndOneUndoRemovesIt) {
  anchor({3, 0});
  V::VidadeJoint* end = drag({3, 0}, {1, 0});
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->buildPosition(), engine::Vec2(1.0f, 0.0f));
  ASSERT_EQ(links().size(), 1u);
  // Joint 0 is the left end at x 1, although the drag began at x 3; the returned joint is still
  // the one the drag ended on.
  EXPECT_EQ(links()[0]->getJoint(0)->buildPosition(), engine::Vec2(1.0f, 0.0f));
  EXPECT_EQ(events.back(), "LinkBuilt");
  EXPECT_TRUE(V::VidadeLinkComponent::previewLinksRegistry().elements.empty());
  ChangeHistory::undo();
  EXPECT_TRUE(links().empty());
  // The undo takes back the new joint together with its link, so only the anchor at (3, 0)
  // remains.
  EXPECT_EQ(joints().size(), 1u);
}

TEST_F(VidadeBuilderTest, ReleasingWithoutDraggingReturnsTheStartJointAndRaisesNoCancel) {
  anchor({0, 0});
  builder->prepareBuildingElement(jointAt({0, 0}), woodConfig);
  // No end point was ever set, so there is no link to build and the caller gets the start joint
  // back.
  EXPECT_EQ(builder->endBuildingElement(false), jointAt({0, 0}));
  EXPECT_EQ(events, (std::vector<std::string>{"StartBuild"}));
  EXPECT_EQ(builder->buildState(), B::BuildState::ReadyToBuild);
}

TEST_F(VidadeBuilderTest, AnInvalidPreviewIsShownButNeverBuilt) {
  anchor({0, 0});
  build({0.0f, 0.0f}, {2.0f, 0.0f});
  // Building the first link may leave an undo entry; clearing it makes the last check speak for
  // the refused drag alone.
  ChangeHistory::clearHistory();
  builder->prepareBuildingElement(jointAt({0, 0}), woodConfig);
  builder->updateElementEndPoint({1.0f, 0.0f}, true);  // lies on the existing link
  ASSERT_EQ(V::VidadeLinkComponent::previewLinksRegistry().elements.size(), 1u);
  // The preview is created even though validation fails, and carries the failure in its own flag.
  EXPECT_FALSE(V::VidadeLinkComponent::previewLinksRegistry().elements[0]->isValid());
  builder->endBuildingElement(false);
  EXPECT_EQ(links().size(), 1u);
  EXPECT_FALSE(ChangeHistory::canUndo());
}

TEST_F(VidadeBuilderTest, AutoBuildAddsStrutsInTheSameUndoStepAndRefusesOverlappingOnes) {
  auto strut = makeLinkConfig(5, wood());
  // The config holds a plain pointer while the local shared pointer owns the strut, so it must be
  // cleared before the test ends.
  woodConfig->autoBuildConfig = strut.get();
  anchor({0, 0});
  anchor({2, 0});
  anchor({0, 2});
  anchor({3, -1});
  // From (0, 0) up to (1, 1): in reach of the strut are (2, 0), (0, 2) and (3, -1); the strut to
  // (3, -1) would run along the one to (2, 0), built just before it, and is refused.
  V::VidadeJoint* end = drag({0, 0}, {1, 1}, true);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->buildPosition(), engine::Vec2(1.0f, 1.0f));
  // One dragged link plus the struts from (1, 1) to (2, 0) and (0, 2), each about 1.41 long.
  EXPECT_EQ(links().size(), 3u);
  EXPECT_EQ(end->attachedLinks().size(), 3u);
  EXPECT_TRUE(jointAt({3, -1})->attachedLinks().empty());
  ChangeHistory::undo();
  EXPECT_TRUE(links().empty());
  // The four anchors stay; only the joint made at (1, 1) goes with the links.
  EXPECT_EQ(joints().size(), 4u);
  // The strut config dies with this scope, while woodConfig belongs to the fixture and lives on.
  woodConfig->autoBuildConfig = nullptr;
}

TEST_F(VidadeBuilderTest, NoBuildAreasStopLinksThroughThemButNotAlongTheirEdge) {
  // A wall from x 2 to 3 and y -1 to 1, in the simulation's physics scene.
  auto& wall = engine::SceneObject::create("Wall", &root->transform());
  wall.transform().setPosition({2.5f, 0.0f, 0.0f});
  wall.setTag(B::kDisallowBuildingTag);
  wall.addComponent<engine::BoxCollider2D>().setSize({1.0f, 2.0f});
  setBridge([] {});
  // One run of the simulation is needed to get the physics scene that the no-build test queries;
  // the check below confirms that it still exists back in build mode.
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  setState("BuildMode");
  step(2);
  ASSERT_NE(Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics(), nullptr);
  const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
  EXPECT_EQ(B::validateLink(*woodConfig, {1.0f, 0.0f}, {4.0f, 0.0f}, C::Everything, links), R::Collision);
  // Passes at y 2, one unit above the wall's top edge.
  EXPECT_EQ(B::validateLink(*woodConfig, {0.0f, 2.0f}, {4.0f, 2.0f}, C::Everything, links), R::Ok);
  // From a point on the wall's top edge along it, and away from its side.
  EXPECT_EQ(B::validateLink(*woodConfig, {2.0f, 1.0f}, {4.0f, 1.0f}, C::Everything, links), R::Ok);
  EXPECT_EQ(B::validateLink(*woodConfig, {3.0f, 0.0f}, {5.0f, 0.0f}, C::Everything, links), R::Ok);
  // Same start on the right side as the line before, but heading left, so it crosses the wall from
  // x 3 to 2.
  EXPECT_EQ(B::validateLink(*woodConfig, {3.0f, 0.0f}, {1.5f, 0.0f}, C::Everything, links), R::Collision);
}

TEST_F(VidadeBuilderTest, AnUndoCancelsTheBuildInProgress) {
  app().types().add<UndoRedoManipulationCanceler>();
  auto& services = engine::SceneObject::create("HistoryServices");
  services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  // The history service and the canceler are both added while inactive, so they start together on
  // activation, and the canceler can then find the service.
  services.setActive(false);
  services.addComponent<Vt::Undo::ChangeHistoryService>();
  auto& canceler = services.addComponent<UndoRedoManipulationCanceler>();
  services.setActive(true);
  step(2);
  drain();
  ASSERT_NE(canceler.changeHistory(), nullptr);
  anchor({0, 0});
  // Gives the history a finished edit to undo while the next drag is still open.
  build({0.0f, 0.0f}, {2.0f, 0.0f});
  builder->prepareBuildingElement(jointAt({0, 0}), woodConfig);
  builder->updateElementEndPoint({0.0f, 2.0f}, true);
  EXPECT_TRUE(Vt::GameSDK::ElementManipulationLock::IsLockedBy(builder));
  ChangeHistory::undo();
  EXPECT_EQ(builder->buildState(), B::BuildState::ReadyToBuild);
  EXPECT_FALSE(Vt::GameSDK::ElementManipulationLock::IsLocked());
  EXPECT_TRUE(V::VidadeLinkComponent::previewLinksRegistry().elements.empty());
  // The undo did both jobs: it ended the open drag and also took back the finished link.
  EXPECT_TRUE(links().empty());
}

// Two units of wood cost 200 and a new joint 10: the edit is paid as a whole or not at all, and
// the budget never goes below zero.
TEST_F(VidadeBuilderTest, TheMoneyCheckCountsTheJointsALinkCreates) {
  struct Case {
    const char* what;
    bool endsOnAnAnchor;
    int spare;  // the budget left before the link
    bool built;
  };
  const Case cases[] = {
      {"a new joint one short", false, 209, false},
      {"a new joint paid exactly", false, 210, true},
      {"onto an anchor, no joint to pay", true, 200, true},
      {"onto an anchor one short", true, 199, false},
  };
  float y = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    anchor({0, y});
    if (c.endsOnAnAnchor) anchor({2, y});
    // Set relative to what is already spent, so links left by earlier cases do not change how much
    // is spare.
    provider->budget = budgetHandler->currentCosts() + c.spare;
    const std::size_t before = links().size();
    builder->prepareBuildingElement(jointAt({0, y}), woodConfig);
    builder->updateElementEndPoint({2.0f, y}, true);
    // The joint's price is already part of the verdict during the drag: 209 fails against 200 +
    // 10, while 200 is enough when the end lands on an anchor.
    EXPECT_EQ(builder->buildMeta().validity, c.built ? R::Ok : R::NotEnoughMoney);
    builder->endBuildingElement(false);
    EXPECT_EQ(links().size(), before + (c.built ? 1u : 0u));
    EXPECT_GE(budgetHandler->remainingBudget(), 0);
    if (c.built) {
      // Both built cases were given exactly their price, so nothing may be left over.
      EXPECT_EQ(budgetHandler->remainingBudget(), 0);
    }
    // Each case gets its own row 3 units higher, clear of the links and joints of the one before.
    y += 3.0f;
  }
  // The check itself takes the rest of the edit's price.
  provider->budget = budgetHandler->currentCosts() + 205;
  // The last argument is added to the link's 200: with 205 spare, 10 more makes 210 and fails,
  // while 5 more makes 205 and just fits.
  EXPECT_EQ(B::validateLink(*woodConfig, {5, 0}, {7, 0}, C::Money, links(), nullptr, 10), R::NotEnoughMoney);
  EXPECT_EQ(B::validateLink(*woodConfig, {5, 0}, {7, 0}, C::Money, links(), nullptr, 5), R::Ok);
}

}  // namespace
}  // namespace vidadetest
