// The decision cycle: waiting survivors, the automatic rule, the switch to the tactic state,
// performing in arrival order, the extra slot, reasons for missing decisions, the run reset.
#include <gtest/gtest.h>

#include "engine/testing/support/log_capture.h"
#include "tests/tactics/support/decisions_test.h"

namespace decisiontest {
namespace {

// Adds a crossing with a left and a right move to the shared fixture. A test puts survivors on the
// waiting list with arrive, then calls checkOutstandingDecisions and handleOutstandingDecisions in
// that order. The check may fill a slot by the automatic rule or switch the Ingame layer to
// TacticMode; the handling performs what the slots hold and empties the list.
class DecisionHandlerTest : public DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    crossing = &waypointWith("Crossing", 0.0f, [this](engine::Transform& t) {
      left = &move(t, Direction::Left, 11);
      right = &move(t, Direction::Right, 12);
    });
    // Stands in for the running state; these tests drive the phases by hand.
    stateManager->set("Ingame", "Intro");
  }
  // Goes straight to the handler without any waypoint contact, so the order of the calls is the
  // order of arrival.
  void arrive(const Character& c, Survivor& s, Waypoint& w) { handler->addOutstandingDecision(c, s, w); }

  Waypoint* crossing = nullptr;
  WaypointActionDirection* left = nullptr;
  WaypointActionDirection* right = nullptr;
};

TEST_F(DecisionHandlerTest, MissingDecisionStopsInTacticModeAndBothArePerformedInArrivalOrderOnceDecided) {
  TestSurvivor& a = survivor(anna);
  TestSurvivor& b = survivor(ben);
  // Anna is decided beforehand and ben is not: one missing decision is enough to stop for both.
  handler->setWaypointDecision(slot(anna, *crossing, 0), left, false);
  arrive(anna, a, *crossing);
  arrive(ben, b, *crossing);
  arrive(ben, b, *crossing);  // already waiting: ignored
  ASSERT_EQ(handler->outstandingDecisions().size(), 2u);

  handler->checkOutstandingDecisions();
  EXPECT_EQ(ingame(), "TacticMode");
  EXPECT_FALSE(handler->allOutstandingDecisionsHandled());
  WaypointDecisionSlot& bens = slot(ben, *crossing, 0);
  // Just ben's slot gets a reason; a waiting survivor with a valid decision leaves no entry.
  EXPECT_EQ(reasons->storedData(), (DecisionInvalidReasons{{bens.uniqueSlotId(), DecisionValidity::NotSet}}));
  EXPECT_EQ(handler->getBestMatchingDecisionSlot(ben, *crossing), &bens);
  // Null here means that anna has no slot left to decide for this visit, not that she has no
  // slots.
  EXPECT_EQ(handler->getBestMatchingDecisionSlot(anna, *crossing), nullptr);
  EXPECT_TRUE(handler->isRequiredSlot(bens));
  EXPECT_EQ(handler->getNextOutstandingDecisionData().character, &ben);
  EXPECT_EQ(handler->getSlotAvailableWaypointActions(bens).size(), 2u);

  handler->setWaypointDecision(bens, left, false);
  // The slots are looked at anew, so filling ben's is enough and no second check is needed.
  EXPECT_TRUE(handler->allOutstandingDecisionsHandled());
  EXPECT_FALSE(handler->getNextOutstandingDecisionData().valid);
  handler->handleOutstandingDecisions();
  EXPECT_TRUE(a.flipped());
  EXPECT_TRUE(b.flipped());
  EXPECT_TRUE(slot(anna, *crossing, 0).handled());
  EXPECT_TRUE(bens.handled());
  EXPECT_TRUE(handler->outstandingDecisions().empty());
}

TEST_F(DecisionHandlerTest, AutomaticRuleGoesOnInTheEntryDirectionOrOnlyWithASingleAction) {
  // With two moves at the crossing, the first mode takes the one that matches the facing, while
  // the single-action mode finds a choice of two, decides nothing and stops in TacticMode.
  struct Case {
    DecisionHandler::AutoDecisionMode mode;
    bool facingLeft;
    const char* state;
    bool flippedAfter;
  };
  using Mode = DecisionHandler::AutoDecisionMode;
  const Case cases[] = {
      {Mode::FirstDirectionInSameDirection, false, "Intro", false},
      {Mode::FirstDirectionInSameDirection, true, "Intro", true},
      {Mode::SingleDirectionAction, false, "TacticMode", false},
  };
  TestSurvivor& a = survivor(anna);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << (c.facingLeft ? " left" : " right"));
    // Without this, the decision and the handled flag of the case before would carry over and the
    // rule would not be asked afresh.
    handler->clearAll();
    stateManager->set("Ingame", "Intro");
    handler->autoDecisionMode = c.mode;
    // The facing stands for the entry direction. Facing left picks the left move, so the survivor
    // is still flipped afterwards; facing right leaves it unflipped.
    a.setFlipped(c.facingLeft);
    arrive(anna, a, *crossing);
    handler->checkOutstandingDecisions();
    EXPECT_EQ(ingame(), c.state);
    if (std::string(c.state) == "Intro") {
      // The flag tells a decision made by the rule from one the player made.
      EXPECT_TRUE(slot(anna, *crossing, 0).autoDecisionFlag());
      handler->handleOutstandingDecisions();
      EXPECT_EQ(a.flipped(), c.flippedAfter);
    }
    handler->handleOutstandingDecisions();
  }
}

TEST_F(DecisionHandlerTest, AutomaticDecisionIsRemadeAndEndsEmptyWhenItsPortalIsUsedUp) {
  TestPortal portal;
  WaypointActionDirection* up = nullptr;
  Waypoint& ladder = waypointWith("Ladder", 5.0f, [&](engine::Transform& t) {
    up = &action<WaypointActionDirection>(t, "Up");
    up->direction = Direction::Up;
    // The portal is the ladder's sole way on, so once it is used up the automatic rule has nothing
    // to choose.
    up->portal = &portal;
  });
  TestSurvivor& a = survivor(anna);
  arrive(anna, a, ladder);
  handler->checkOutstandingDecisions();
  EXPECT_EQ(ingame(), "Intro") << "the single action is taken automatically";
  handler->handleOutstandingDecisions();
  EXPECT_EQ(portal.used, (std::vector<Direction>{Direction::Up}));

  // The saved automatic decision stays in the slot; clearing the handled flag just makes the slot
  // come up again.
  slot(anna, ladder, 0).setHandled(false);  // as after a restart
  arrive(anna, a, ladder);
  handler->checkOutstandingDecisions();
  EXPECT_EQ(ingame(), "TacticMode");
  // The rule runs again instead of trusting its old result. The portal has been used, no action is
  // left, and the slot ends empty with the plain reason NotSet.
  EXPECT_FALSE(slot(anna, ladder, 0).decisionSaved());
  EXPECT_EQ(reasons->storedData().at(slot(anna, ladder, 0).uniqueSlotId()), DecisionValidity::NotSet);
}

TEST_F(DecisionHandlerTest, SavedDecisionsThatCannotBeTakenAnyMoreGiveTheirReason) {
  auto* grenade = static_cast<WaypointActionInteractable_Throw*>(nullptr);
  auto* lever = static_cast<WaypointActionInteractable_Operate*>(nullptr);
  Waypoint& post = waypointWith("Post", 5.0f, [&](engine::Transform& t) {
    grenade = &action<WaypointActionInteractable_Throw>(t, "Grenade");
    lever = &action<WaypointActionInteractable_Operate>(t, "Lever");
    lever->interactionCount = 1;
  });
  TestSurvivor& a = survivor(anna);
  config->entries()[0].setAmmunition(0);
  // One use is allowed and one is counted, so the lever is spent before anna arrives.
  lever->usedCounter = 1;
  handler->setWaypointDecision(slot(anna, post, 0), grenade, false);
  handler->setWaypointDecision(slot(anna, post, 1), lever, false);
  // With an aim present, the lack of ammunition is what makes the throw invalid.
  slot(anna, post, 0).setActionMeta(grenade, engine::Vec2{1.0f, 1.0f});

  arrive(anna, a, post);
  handler->checkOutstandingDecisions();
  EXPECT_FALSE(slot(anna, post, 0).decisionSaved()) << "a used-up throw is emptied";
  EXPECT_EQ(reasons->storedData().at(slot(anna, post, 0).uniqueSlotId()), DecisionValidity::NoAmmunition);

  // Marking slot 0 as handled moves the same waiting entry on to slot 1, so the next check judges
  // the lever: limit 1, used 1.
  slot(anna, post, 0).setHandled(true);
  handler->checkOutstandingDecisions();
  EXPECT_FALSE(slot(anna, post, 1).decisionSaved());
  EXPECT_EQ(reasons->storedData().at(slot(anna, post, 1).uniqueSlotId()), DecisionValidity::NoUsesLeft);
}

TEST_F(DecisionHandlerTest, ChoiceOfAnInteractionTakenByAnotherSurvivorIsKeptAndWaitsForThePlayer) {
  WaypointActionInteractable_Operate* lever = nullptr;
  Waypoint& post = waypointWith("Post", 5.0f, [&](engine::Transform& t) {
    lever = &action<WaypointActionInteractable_Operate>(t, "Lever");
    move(t, Direction::Left);
  });
  TestSurvivor& a = survivor(anna);
  TestSurvivor& b = survivor(ben);
  handler->setWaypointDecision(slot(anna, post, 0), lever, false);
  handler->setWaypointDecision(slot(ben, post, 0), lever, false);
  arrive(anna, a, post);
  handler->checkOutstandingDecisions();
  // Anna now operates the lever and occupies it while ben arrives with the same choice.
  handler->handleOutstandingDecisions();
  ASSERT_EQ(lever->yieldingInteractors().size(), 1u);

  arrive(ben, b, post);
  handler->checkOutstandingDecisions();
  EXPECT_EQ(ingame(), "TacticMode");
  // A busy interaction can become free again, so the slot keeps its action, unlike the used-up
  // throw, which is emptied. It still counts as undecided and stops the run.
  EXPECT_EQ(slot(ben, post, 0).selectedAction(), lever) << "the player's choice survives a busy interaction";
  EXPECT_EQ(reasons->storedData().at(slot(ben, post, 0).uniqueSlotId()), DecisionValidity::InteractionBusy);
  EXPECT_FALSE(handler->allOutstandingDecisionsHandled());
}

TEST_F(DecisionHandlerTest, ExtraSlotFollowsTheFiveRegularOnesAndIsEmptyAgainAfterItsUse) {
  TestSurvivor& a = survivor(anna);
  // Indexes 0 to 4 are filled and handled, so the next arrival has no regular slot left and needs
  // index 5.
  for (int i = 0; i < 5; ++i) {
    handler->setWaypointDecision(slot(anna, *crossing, i), right, false);
    slot(anna, *crossing, i).setHandled(true);
  }
  arrive(anna, a, *crossing);
  EXPECT_TRUE(handler->extraSlotNeeded(anna, *crossing));
  handler->checkOutstandingDecisions();
  EXPECT_EQ(ingame(), "TacticMode");
  WaypointDecisionSlot& extra = slot(anna, *crossing, 5);
  handler->setWaypointDecision(extra, left, false);
  handler->handleOutstandingDecisions();
  EXPECT_TRUE(a.flipped());
  // A regular slot keeps its decision and its handled flag after use. The extra slot loses both,
  // so it can be asked for again on a later visit.
  EXPECT_FALSE(extra.decisionSaved());
  EXPECT_FALSE(extra.handled());
}

TEST_F(DecisionHandlerTest, PerformingAMissingDecisionLogsGoesToTheErrorStateAndForgetsTheWaiting) {
  TestSurvivor& a = survivor(anna);
  // No check runs between arrival and handling here, so the empty slot reaches the handling, a
  // state the normal order of calls prevents.
  arrive(anna, a, *crossing);
  engine::testing::LogCapture log({.quiet = true});
  handler->handleOutstandingDecisions();
  EXPECT_LOGGED(log, "[DecisionHandler] Unhandeled decision in HandleOutstandingDecisions must never happen!");
  EXPECT_EQ(ingame(), "BuildMode");
  // The list is emptied on failure too, so the same entry cannot fail again on the next call.
  EXPECT_TRUE(handler->outstandingDecisions().empty());
}

TEST_F(DecisionHandlerTest, RestoredSnapshotZeroKeepsDecisionsAndUnhandlesTheSlots) {
  TestSurvivor& a = survivor(anna);
  handler->setWaypointDecision(slot(anna, *crossing, 0), left, false);
  // Taken before anything was performed, so this list stands for the state at the start of a run.
  const std::vector<int32_t> atStart = handler->handledWaypointActionSlots();
  arrive(anna, a, *crossing);
  handler->checkOutstandingDecisions();
  handler->handleOutstandingDecisions();
  EXPECT_EQ(handler->handledWaypointActionSlots(), (std::vector<int32_t>{slot(anna, *crossing, 0).uniqueSlotId()}));
  // Leaves one survivor waiting, so that the reset has an entry to drop.
  arrive(anna, a, *crossing);

  // What a restart writes back (the stepper is at step 0 again).
  handler->setHandledWaypointActionSlots(atStart);
  ASSERT_EQ(simtest::PhysicsStepper::step(), 0) << "no run in these tests";
  // Comes after the handled slots are written back, and with the stepper at step 0, which the
  // assertion above makes sure of. Waiting entries go, saved decisions stay.
  handler->setOutstandingDecisionsDirtyWorkaroundReset(true);
  EXPECT_TRUE(handler->outstandingDecisions().empty());
  EXPECT_FALSE(slot(anna, *crossing, 0).handled());
  EXPECT_EQ(slot(anna, *crossing, 0).selectedAction(), left);
  // Unlike the reset, this also drops the saved decision. The crossing offers two moves, so the
  // next arrival has to stop for the player.
  handler->clearAll();
  arrive(anna, a, *crossing);
  handler->checkOutstandingDecisions();
  EXPECT_EQ(ingame(), "TacticMode");
}

TEST_F(DecisionHandlerTest, EnteringAClearingLayerStateDropsEveryDecision) {
  handler->clearSavedDecisionsOnLayerStates = {Vt::Essentials::LayerState("Ingame", "Intro")};
  handler->setWaypointDecision(slot(anna, *crossing, 0), left, false);
  // The fixture already starts in Intro, so the test leaves it first. BuildMode is not on the
  // list, which is why the decision survives this change.
  stateManager->set("Ingame", "BuildMode");
  EXPECT_TRUE(handler->hasAnyDecisionSaved());
  stateManager->set("Ingame", "Intro");
  EXPECT_FALSE(handler->hasAnyDecisionSaved());
  // The slots themselves are gone, not just emptied, so slot pointers must not be kept across such
  // a state change.
  EXPECT_TRUE(handler->allWaypointDecisionSlots().empty());
}

}  // namespace
}  // namespace decisiontest
