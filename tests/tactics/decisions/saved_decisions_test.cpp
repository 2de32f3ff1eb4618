// Saved decisions: the "DecisionsHandler" construction block, its byte layout, what is dropped
// and what makes a block load empty; a block read before the survivors registered waits.
#include <gtest/gtest.h>

#include "engine/testing/support/log_capture.h"
#include "scenes/serialization/vt_scene_references.h"
#include "tactics/decisions/tactic_mode_decisions_savegame_handler.h"
#include "tests/tactics/support/decisions_test.h"

namespace decisiontest {
namespace {

using Vt::Serializer::HostSerializer;
using Vt::Serializer::VtSceneReferences;

// Sets up one waypoint with a move and a throw, and one registered survivor. The tests write
// decisions through the handler, turn them into bytes and back through part, and compare either
// the slots or the bytes themselves.
class SavedDecisionsTest : public DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    post = &waypointWith("Post", 0.0f, [this](engine::Transform& t) {
      left = &move(t, Direction::Left, 11);
      grenade = &action<WaypointActionInteractable_Throw>(t, "Grenade", 13);
    });
    post->RefID = 7;
    // The reference cache is static. It is emptied before use, and again in TearDown so that it
    // keeps no pointers to destroyed objects.
    VtSceneReferences::clearCache();
    // A block names waypoints and actions by these ids instead of pointers, so loading can resolve
    // just what is cached here.
    VtSceneReferences::cacheReference(7, *post);
    VtSceneReferences::cacheReference(11, *left);
    VtSceneReferences::cacheReference(13, *grenade);
    survivor(anna);
  }
  void TearDown() override {
    VtSceneReferences::clearCache();
    DecisionsTest::TearDown();
  }
  std::vector<uint8_t> stored() {
    part.store();
    // An empty result means that nothing was stored, which differs from a stored block with a
    // count of 0.
    return part.storedData().value_or(std::vector<uint8_t>{});
  }
  // One slot record as the block holds it.
  static void record(HostSerializer& s, const std::string& id, int32_t waypoint, int32_t idx, int32_t action,
                     std::vector<std::pair<int32_t, engine::Vec2>> data = {}) {
    HostSerializer::serialize(s, id);
    HostSerializer::serialize(s, waypoint);
    HostSerializer::serialize(s, idx);
    // The automatic flag is fixed to false here, so a record with the flag set has to be written
    // out by hand.
    HostSerializer::serialize(s, false);
    HostSerializer::serialize(s, action);
    HostSerializer::serialize(s, static_cast<int32_t>(data.size()));
    // Each aim entry is the id of the action it belongs to, followed by its vector.
    for (const auto& [ref, v] : data) {
      HostSerializer::serialize(s, ref);
      HostSerializer::serialize(s, v);
    }
  }

  TacticModeDecisionsSavegameHandler part;
  Waypoint* post = nullptr;
  WaypointActionDirection* left = nullptr;
  WaypointActionInteractable_Throw* grenade = nullptr;
};

TEST_F(SavedDecisionsTest, RegularSlotsRoundTripWithTheirAimAndEmptyPositionsInBetween) {
  EXPECT_EQ(part.constructionHandlerType(), "DecisionsHandler");
  handler->setWaypointDecision(slot(anna, *post, 0), left, false);
  handler->setWaypointDecision(slot(anna, *post, 2), grenade, true);
  slot(anna, *post, 2).setActionMeta(grenade, engine::Vec2{3.0f, 4.0f});
  handler->setWaypointDecision(slot(anna, *post, 5), left, false);  // the extra slot is not saved
  ASSERT_TRUE(part.hasDataToSave());
  const std::vector<uint8_t> bytes = stored();

  // Emptying the handler first makes sure that what is checked below comes from the bytes.
  part.clear(false);
  EXPECT_FALSE(handler->hasAnyDecisionSaved());
  part.load(bytes);
  // Five regular slots and the extra one exist after loading, although the block holds just five
  // records.
  ASSERT_EQ(handler->allWaypointDecisionSlots().size(), 6u);
  EXPECT_EQ(slot(anna, *post, 0).selectedAction(), left);
  EXPECT_EQ(slot(anna, *post, 2).selectedAction(), grenade);
  EXPECT_TRUE(slot(anna, *post, 2).autoDecisionFlag());
  EXPECT_EQ(slot(anna, *post, 2).getActionMeta(grenade), (DecisionData{engine::Vec2{3.0f, 4.0f}}));
  for (int i : {1, 3, 4, 5}) EXPECT_FALSE(slot(anna, *post, i).decisionSaved()) << "slot " << i;
  // The record has no field for the handled flag, so loaded decisions start as not yet performed.
  EXPECT_FALSE(slot(anna, *post, 0).handled());

  // Five records with the layout of the block: count, then id, waypoint, index, auto, action, data.
  HostSerializer expected;
  HostSerializer::serialize(expected, int32_t{5});
  record(expected, "anna", 7, 0, 11);
  record(expected, "anna", 7, 1, -1);
  HostSerializer::serialize(expected, std::string("anna"));
  // Slot 2 in full: waypoint 7, index 2, flag true, action 13, one aim entry, that entry's action
  // 13, then the vector.
  for (int32_t v : {7, 2}) HostSerializer::serialize(expected, v);
  HostSerializer::serialize(expected, true);
  for (int32_t v : {13, 1, 13}) HostSerializer::serialize(expected, v);
  HostSerializer::serialize(expected, engine::Vec2{3.0f, 4.0f});
  record(expected, "anna", 7, 3, -1);
  record(expected, "anna", 7, 4, -1);
  EXPECT_EQ(bytes, expected.byteArray());
}

TEST_F(SavedDecisionsTest, AimDataAloneIsNothingToSaveAndClearingLeavesNoDecisions) {
  // An aim without a selected action does not make a decision, so there is nothing to save yet.
  slot(anna, *post, 0).setActionMeta(grenade, engine::Vec2{1.0f, 1.0f});
  EXPECT_FALSE(part.hasDataToSave());
  handler->setWaypointDecision(slot(anna, *post, 0), grenade, false);
  EXPECT_TRUE(part.hasDataToSave());
  handler->clearAll();
  EXPECT_FALSE(part.hasDataToSave());
  HostSerializer s(stored());
  // Storing without decisions still gives a readable block, with a count of zero.
  EXPECT_EQ(HostSerializer::deserializeInt(s), 0);
}

TEST_F(SavedDecisionsTest, RecordsOfMissingSurvivorsOrWaypointsAreDroppedWithALogLine) {
  HostSerializer s;
  HostSerializer::serialize(s, int32_t{3});
  record(s, "zoe", 7, 0, 11);
  record(s, "anna", 99, 0, 11);
  // The good record comes last on purpose of order: a dropped record must still be read to its
  // end, or this one would be read from the wrong position.
  record(s, "anna", 7, 1, 11);
  engine::testing::LogCapture log({.quiet = true});
  part.load(s.byteArray());
  EXPECT_LOGGED(log, "'zoe'");
  EXPECT_LOGGED(log, "waypoint 99");
  // The six slots belong to anna at the post; the dropped records created none.
  ASSERT_EQ(handler->allWaypointDecisionSlots().size(), 6u);
  EXPECT_EQ(slot(anna, *post, 1).selectedAction(), left);
}

TEST_F(SavedDecisionsTest, DamagedBlocksLoadWithoutAnyDecision) {
  HostSerializer goneAction;
  HostSerializer::serialize(goneAction, int32_t{2});
  record(goneAction, "anna", 7, 0, 11);
  // Action 42 is not in the cache. The first record is intact, yet one unresolved aim reference
  // makes the whole block load empty.
  record(goneAction, "anna", 7, 1, 13, {{42, engine::Vec2{1.0f, 0.0f}}});
  std::vector<uint8_t> truncated = goneAction.byteArray();
  // Cutting at the end leaves a count of two in front of an incomplete second record.
  truncated.resize(truncated.size() - 20);
  const std::vector<std::vector<uint8_t>> blocks = {
      goneAction.byteArray(), truncated, {0xff, 0xff, 0xff, 0x7f}, {1, 0, 0, 0, 200, 0, 0, 0}, {}};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "block " << i);
    // A decision made before each load shows that a damaged block also removes what was there,
    // instead of leaving old decisions in place.
    handler->setWaypointDecision(slot(anna, *post, 3), left, false);
    // A fresh capture for each block, so a line logged for an earlier one cannot satisfy the
    // check.
    engine::testing::LogCapture log({.quiet = true});
    part.load(blocks[i]);
    EXPECT_FALSE(handler->hasAnyDecisionSaved());
    EXPECT_LOGGED(log, "[DecisionHandler]");
  }
  engine::testing::LogCapture log({.quiet = true});
  part.load(goneAction.byteArray());
  EXPECT_LOGGED(log, "[WaypointActionDataContainer] AWaypointAction-Reference not found on deserialization!");
}

TEST_F(SavedDecisionsTest, BlockReadBeforeTheSurvivorsRegisteredWaitsForThemAndIsKeptMeanwhile) {
  handler->setWaypointDecision(slot(anna, *post, 0), left, false);
  const std::vector<uint8_t> bytes = stored();
  // With nobody registered the record's owner cannot be looked up yet. The block is therefore kept
  // as pending, not dropped like the record of a missing survivor while others are registered.
  characters->unRegisterCharacter(&anna);
  part.load(bytes);
  EXPECT_TRUE(handler->hasPendingSavedDecisions());
  EXPECT_TRUE(part.hasDataToSave());
  // While the block is pending, storing returns it as it was read; writing the still empty slots
  // instead would lose the player's decisions.
  EXPECT_EQ(stored(), bytes) << "an auto-save meanwhile writes the block back unchanged";

  // A failed attempt keeps the block, so resolving can be tried again after the next registration.
  EXPECT_FALSE(handler->resolvePendingDecisions()) << "still nobody registered";
  characters->registerCharacter(&anna, characters->getCharacterEntityById("anna"));
  EXPECT_TRUE(handler->resolvePendingDecisions());
  // Once applied, the block is no longer pending, and storing goes by the slots again.
  EXPECT_FALSE(handler->hasPendingSavedDecisions());
  EXPECT_EQ(slot(anna, *post, 0).selectedAction(), left);
}

}  // namespace
}  // namespace decisiontest
