// Building, removing, moving and merging through the commands, with undo and redo keeping ids.
#include <gtest/gtest.h>

#include "engine/testing/support/log_capture.h"
#include "tests/vidade/support/vidade_test.h"
#include "vidade/commands/add_remove_vidade_joint.h"
#include "vidade/commands/move_vidade_joint.h"

namespace vidadetest {
namespace {

// Edits a small bridge through the commands and the elements' own methods, then checks the
// elements, their ids and the undo count. The tests start from the level made in SetUp and look
// elements up again by position or through joints() and links() after a removal or rebuild,
// because ids are what undo and redo must preserve. Where a test counts entries or steps, it
// clears the history first if earlier builds would blur the result. The later tests cover drags,
// where a link that becomes too long decides how the move ends.
class EditCommandsTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel();
  }
};

TEST_F(EditCommandsTest, ALinkBetweenNewPositionsIsThreeCommandsInOneStepAndIdsSurviveUndoRedo) {
  V::VidadeLinkComponent* link = build({0, 0}, {2, 0});
  ASSERT_NE(link, nullptr);
  // This counts commands, not steps: two joints and one link give 3, yet the single undo below
  // takes back all of them.
  EXPECT_EQ(ChangeHistory::undoCount(), 3u);
  ASSERT_EQ(joints().size(), 2u);
  // The ids are copied out as plain numbers because undo removes the elements that these pointers
  // refer to.
  const int j0 = joints()[0]->elementId(), j1 = joints()[1]->elementId(), l = link->elementId();
  // Ids are handed out in build order from 1: start joint 1, end joint 2, link 3.
  EXPECT_EQ(j0, 1);
  EXPECT_EQ(j1, 2);
  EXPECT_EQ(l, 3);
  EXPECT_FLOAT_EQ(link->initialLinkLength(), 2.0f);

  ChangeHistory::undo();
  EXPECT_TRUE(joints().empty());
  EXPECT_TRUE(links().empty());
  ChangeHistory::redo();
  ASSERT_EQ(joints().size(), 2u);
  ASSERT_EQ(links().size(), 1u);
  EXPECT_EQ(joints()[0]->elementId(), j0);
  EXPECT_EQ(joints()[1]->elementId(), j1);
  EXPECT_EQ(links()[0]->elementId(), l);
  // The rebuilt link must be attached to the rebuilt joint object, not just carry the right id.
  EXPECT_EQ(links()[0]->getJoint(0), jointAt({0, 0}));

  // From an existing joint only the new end joint and the link are recorded.
  ChangeHistory::clearHistory();
  build({2, 0}, {4, 0});
  EXPECT_EQ(ChangeHistory::undoCount(), 2u);
  // The joint at (2, 0) ends the first link and starts the second, so it is shared instead of
  // being built twice.
  EXPECT_EQ(jointAt({2, 0})->attachedLinks().size(), 2u);
}

TEST_F(EditCommandsTest, RemovingAJointRemovesItsLinksAndOneUndoBringsAllBack) {
  build({0, 0}, {2, 0});
  build({2, 0}, {4, 1});
  V::VidadeJoint* mid = jointAt({2, 0});
  // The id is read before the joint is destroyed, since mid must not be used afterwards.
  const int midId = mid->elementId();
  ASSERT_TRUE(mid->destroyElement());
  // The mid joint, both links and the two ends left alone are gone.
  EXPECT_TRUE(links().empty());
  EXPECT_TRUE(joints().empty());
  // The two builds are still in the history. Getting both links back shows that this undo took the
  // removal and stopped there.
  ChangeHistory::undo();
  ASSERT_EQ(links().size(), 2u);
  ASSERT_NE(jointAt({2, 0}), nullptr);
  EXPECT_EQ(jointAt({2, 0})->elementId(), midId);
  EXPECT_EQ(jointAt({2, 0})->attachedLinks().size(), 2u);
}

TEST_F(EditCommandsTest, RemovingTheLastLinkOfAJointRemovesTheJointInTheSameStep) {
  build({0, 0}, {2, 0});
  // With the build gone from the history, canUndo() being false at the end proves that the removal
  // was one step.
  ChangeHistory::clearHistory();
  ASSERT_TRUE(links()[0]->destroyElement());
  EXPECT_TRUE(joints().empty());
  ChangeHistory::undo();
  EXPECT_EQ(joints().size(), 2u);
  EXPECT_EQ(links().size(), 1u);
  EXPECT_FALSE(ChangeHistory::canUndo());
}

TEST_F(EditCommandsTest, AMoveUndoesToTheExactStartAndAMoveOntoAJointMergesInOneStep) {
  build({0, 0}, {2, 0});
  build({3, 0}, {5, 0});
  ChangeHistory::clearHistory();
  V::VidadeJoint* j = jointAt({2, 0});
  const int keepId = j->elementId();
  j->updatePosition({2.0f, 0.5f});
  // updatePosition has already moved the joint, so moveFinalized is given the old position. The
  // recorded move runs from that to where the joint stands now.
  j->moveFinalized({2.0f, 0.0f});
  EXPECT_EQ(j->buildPosition(), engine::Vec2(2.0f, 0.5f));
  ChangeHistory::undo();
  // The same pointer serves through undo and redo, because a move changes the joint's position and
  // leaves the object in place.
  EXPECT_EQ(j->buildPosition(), engine::Vec2(2.0f, 0.0f));
  ChangeHistory::redo();
  EXPECT_EQ(j->buildPosition(), engine::Vec2(2.0f, 0.5f));

  // Joint at (3, 0) dragged onto (2, 0.5): merged into the earlier joint.
  V::VidadeJoint* k = jointAt({3, 0});
  const int mergedId = k->elementId();
  // Cleared so that the undo after the merge covers the merge alone and not the earlier move.
  ChangeHistory::clearHistory();
  // The link from here to (5, 0) becomes about 3.04 long (3 across, 0.5 down), which wood still
  // allows, so the merge keeps it.
  k->updatePosition({2.0f, 0.5f});
  k->moveFinalized({3.0f, 0.0f});
  ASSERT_EQ(V::VidadeJointRegistry::getVidadeJointsAtPosition(joints(), {2.0f, 0.5f}).size(), 1u);
  V::VidadeJoint* kept = jointAt({2.0f, 0.5f});
  EXPECT_EQ(kept->elementId(), keepId);
  // The kept joint now holds its own link to (0, 0) and the one taken over from the merged joint.
  EXPECT_EQ(kept->attachedLinks().size(), 2u);
  ChangeHistory::undo();
  V::VidadeJoint* back = jointAt({3, 0});
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->elementId(), mergedId);
  ASSERT_EQ(back->attachedLinks().size(), 1u);
  // (3, 0) was the start of its link, so undo must put the joint back into slot 0 and not merely
  // list the link on it.
  EXPECT_EQ(back->attachedLinks()[0]->getJoint(0), back);
  EXPECT_EQ(jointAt({2.0f, 0.5f})->attachedLinks().size(), 1u);
}

TEST_F(EditCommandsTest, PreviewsAreNeverRecordedAndNeverEndARealLink) {
  V::AddRemoveVidadeLink::BuildVidadeLinkCommand preview;
  preview.LinkConfig = woodConfig;
  preview.StartJointPosition_PS = {0, 0};
  preview.EndJointPosition_PS = {1, 0};
  preview.IsPreview = true;
  V::AddRemoveVidadeLink::BuildVidadeLinkCommand out;
  // The result is copied into out, which gives the test the preview link and joints that the
  // command created.
  ASSERT_TRUE(ChangeHistory::performCommand(preview, &out, false));
  EXPECT_FALSE(ChangeHistory::canUndo());
  EXPECT_EQ(V::VidadeLinkComponent::previewLinksRegistry().elements.size(), 1u);
  // Real ids start at 1, so 0 keeps a preview apart from them.
  EXPECT_EQ(out.VidadeLinkInstance->elementId(), 0);
  // A real link handed the preview joint builds its own real joint.
  V::AddRemoveVidadeLink::BuildVidadeLinkCommand real;
  real.LinkConfig = woodConfig;
  real.StartJointPosition_PS = {0, 0};
  real.EndJointPosition_PS = {1, 0};
  // A preview joint is passed on purpose. It stands at the right position but must not become the
  // end of a real link.
  real.startJoint = out.startJoint;
  V::AddRemoveVidadeLink::BuildVidadeLinkCommand built;
  ASSERT_TRUE(ChangeHistory::performCommand(real, &built, true));
  EXPECT_FALSE(built.startJoint->isPreviewElement());
  // Destroying the preview link takes its preview joints along and adds no history entry. The
  // count stays at 3, from the real link and its two joints.
  ASSERT_TRUE(out.VidadeLinkInstance->destroyElement());
  EXPECT_TRUE(V::VidadeLinkComponent::previewLinksRegistry().elements.empty());
  EXPECT_TRUE(V::VidadeJoint::previewJointsRegistry().elements.empty());
  EXPECT_EQ(ChangeHistory::undoCount(), 3u);
}

TEST_F(EditCommandsTest, CommandsThatCannotFindTheirElementLogAndRecordNothing) {
  engine::testing::LogCapture log;
  V::AddRemoveVidadeJoint::RemoveVidadeJointCommand rj;
  // The level is still empty, so these ids match nothing. Different numbers let each log line be
  // tied to its own command.
  rj.ElementId = 42;
  EXPECT_FALSE(ChangeHistory::performCommand(rj, true));
  V::AddRemoveVidadeLink::RemoveVidadeLinkCommand rl;
  rl.ElementId = 43;
  EXPECT_FALSE(ChangeHistory::performCommand(rl, true));
  V::MoveVidadeJoint::MoveJointCommand mv;
  mv.ElementId = 44;
  EXPECT_FALSE(ChangeHistory::performCommand(mv, true));
  V::MoveVidadeJoint::SeparateJointsCommand sep;
  sep.SeparateJointElementId = 1;
  sep.NewJointElementId = 2;
  EXPECT_FALSE(ChangeHistory::performCommand(sep, true));
  // All four commands asked to be recorded, but a command that fails leaves no entry.
  EXPECT_FALSE(ChangeHistory::canUndo());
  EXPECT_TRUE(log.contains("No joint with id 42"));
  EXPECT_TRUE(log.contains("No link with id 43"));
  EXPECT_TRUE(log.contains("No joint with id 44"));

  // An undo whose element vanished behind the history's back drops that command and goes on.
  build({0, 0}, {2, 0});
  V::VidadeLinkComponent* l = links()[0];
  {
    // Under the lock the link goes away without an entry, so the history still holds the build of
    // something that no longer exists.
    auto lock = ChangeHistory::lock();
    l->destroyElement();
  }
  ChangeHistory::undo();
  // The failed replay must let go of its block on sub-commands. Otherwise the build below could
  // not record its joints as part of the link.
  EXPECT_TRUE(ChangeHistory::allowSubCommands());
  EXPECT_TRUE(build({5, 0}, {6, 0}) != nullptr);
}

TEST_F(EditCommandsTest, ElementIdsAndMassesAndCosts) {
  EXPECT_EQ(V::VidadeConstructionElement::ElementIdCnt, 1);
  V::VidadeJoint& a = anchor({0, 0});
  // An anchor gets a negative id, yet it still uses up a number: the counter goes from 1 to 2.
  EXPECT_EQ(a.elementId(), -1);
  EXPECT_EQ(V::VidadeConstructionElement::ElementIdCnt, 2);
  EXPECT_EQ(a.actualCosts(), 0);

  V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
  c.LinkConfig = woodConfig;
  c.StartJointPosition_PS = {0, 0};
  c.EndJointPosition_PS = {3, 0};
  // Ids can be asked for explicitly. The counter then moves past the highest one used, here from 2
  // to 8, so that later elements cannot collide with 7.
  c.EndJointElementId = 7;
  c.ElementId = 2;
  ChangeHistory::performCommand(c, true);
  EXPECT_EQ(jointAt({3, 0})->elementId(), 7);
  EXPECT_EQ(links()[0]->elementId(), 2);
  EXPECT_EQ(V::VidadeConstructionElement::ElementIdCnt, 8);
  // Mass: config 1 + half of each link (massPerLength 1 x 3).
  EXPECT_FLOAT_EQ(jointAt({3, 0})->vidadeJointMass(), 2.5f);
  // Budget: anchor 0, joint 10, link 3 x 100.
  EXPECT_EQ(budgetHandler->currentCosts(), 310);
  EXPECT_EQ(budgetHandler->remainingBudget(), 100000 - 310);
}

TEST_F(EditCommandsTest, BudgetAnnouncesOncePerFrame) {
  int announced = 0;
  auto counter = [&announced](Vt::Essentials::IDependencyObject*) { ++announced; };
  budgetHandler->subscribeChanged(Vt::Essentials::DependencyChanged::callable(&counter));
  // Flushes whatever the setup left to announce, so that counting starts from zero with nothing
  // pending.
  step(1);
  announced = 0;
  // The links run from 0 to 1, 2 to 3 and so on up to 8 to 9, sharing no joints. Five builds and
  // one undo all fall into the same frame.
  for (int i = 0; i < 5; ++i) build({static_cast<float>(2 * i), 0}, {static_cast<float>(2 * i + 1), 0});
  ChangeHistory::undo();
  EXPECT_EQ(announced, 0);
  step(1);
  EXPECT_EQ(announced, 1);
  // A frame without a cost change must stay silent.
  step(1);
  EXPECT_EQ(announced, 1);
  // The subscription refers to a local variable, so it has to end before the test returns.
  budgetHandler->unsubscribeChanged(Vt::Essentials::DependencyChanged::callable(&counter));
}

}  // namespace
}  // namespace vidadetest

namespace vidadetest {
namespace {

TEST_F(EditCommandsTest, ADraggedJointSnapsOntoANearJointUnlessThatBreaksItsLinksInCancelMode) {
  build({0, 0}, {2, 0});
  build({7, 0}, {9, 0});
  V::VidadeJoint* j = jointAt({2, 0});
  // startMove returns the position before the drag. The caller keeps it for moveFinalized, which
  // needs it to go back or to record the move.
  const engine::Vec2 start = j->startMove();
  // Near (7, 0), but a link from (0, 0) to there would be 7 long: cancel mode does not snap.
  j->invalidMoveAction = V::VidadeJoint::InvalidMoveActionEnum::Cancel;
  // The pointer is about 0.22 from (7, 0), inside the snap radius of 0.5. The second position is
  // where the joint goes when it does not snap.
  j->moveUpdate({6.8f, 0.1f}, {4.0f, 0.0f}, 0.5f);
  EXPECT_EQ(j->buildPosition(), engine::Vec2(4.0f, 0.0f));
  // Deleting mode snaps; the link is then too long and marked invalid.
  j->invalidMoveAction = V::VidadeJoint::InvalidMoveActionEnum::DeleteLink;
  j->moveUpdate({6.8f, 0.1f}, {4.0f, 0.0f}, 0.5f);
  EXPECT_EQ(j->buildPosition(), engine::Vec2(7.0f, 0.0f));
  EXPECT_FALSE(j->attachedLinks()[0]->isValid());
  // Finishing there deletes the joint with its only (invalid) link, in one undo step.
  j->moveFinalized(start);
  EXPECT_EQ(links().size(), 1u);
  ChangeHistory::undo();
  ASSERT_NE(jointAt({2, 0}), nullptr);
  EXPECT_EQ(links().size(), 2u);
  // Back at (2, 0) the link is 2 long again, so the invalid mark must be gone too.
  EXPECT_TRUE(links()[0]->isValid());
}

TEST_F(EditCommandsTest, InCancelModeAMoveWithAnInvalidLinkGoesBackAndRecordsNothing) {
  build({0, 0}, {2, 0});
  // Without this the build would still be undoable and the last check could not tell whether the
  // move was recorded.
  ChangeHistory::clearHistory();
  V::VidadeJoint* j = jointAt({2, 0});
  j->invalidMoveAction = V::VidadeJoint::InvalidMoveActionEnum::Cancel;
  const engine::Vec2 start = j->startMove();
  // No joint is near (8, 0), so the joint goes there and stretches its link to 8. The drag itself
  // allows this, and moveFinalized rejects it.
  j->moveUpdate({8.0f, 0.0f}, {8.0f, 0.0f}, 0.5f);
  EXPECT_FALSE(j->isMovePositionValid());
  j->moveFinalized(start);
  EXPECT_EQ(j->buildPosition(), engine::Vec2(2.0f, 0.0f));
  EXPECT_TRUE(j->attachedLinks()[0]->isValid());
  EXPECT_FALSE(ChangeHistory::canUndo());
}

}  // namespace
}  // namespace vidadetest
