// The tactic-mode tutorial's instructions over a real decision handler, two survivors and a
// waypoint: what each waits for, what the slot selection selects, and the scripts' mistakes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "levels/instruction_machine/coroutine_instruction_dispatcher.h"
#include "levels/instruction_machine/handlers/tactic_instruction_handlers.h"
#include "levels/instruction_machine/machine.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tests/levels/instruction_machine/machine_fixture.h"
#include "tests/tactics/support/decisions_test.h"

namespace levelstest {
namespace {

using Strings = std::vector<std::string>;
using Row = std::pair<std::string, std::string>;
namespace IM = Vt::GameSDK::InstructionMachine;
using decisiontest::Direction;
using Morn::Tactics::WaypointActionInteractable_Operate;

// Builds one waypoint with two directions and a lever, the three selection bindings, and a machine
// whose handlers are the real ones plus a recorder. Tests change the selection or a decision,
// step, and ask movedOn whether the wait let go.
class TacticHandlersTest : public decisiontest::DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    crossing = &waypointWith("Crossing", 0.0f, [this](engine::Transform& t) {
      left = &move(t, Direction::Left, 11);
      right = &move(t, Direction::Right, 12);
      // The lever is an action without a direction. Its object also serves as a name that exists
      // but carries no waypoint.
      lever = &action<WaypointActionInteractable_Operate>(t, "Lever", 13);
    });
    survivor(anna);
    survivor(ben);
    characterBinding = &engine::SceneObject::create("SelectedCharacter", level).addComponent<Morn::Tactics::CharacterRootBinding>();
    waypointBinding = &engine::SceneObject::create("SelectedWaypoint", level).addComponent<Morn::Tactics::WaypointRootBinding>();
    slotBinding = &engine::SceneObject::create("SelectedSlot", level).addComponent<Morn::Tactics::DecisionSlotRootBinding>();
    auto& script = engine::SceneObject::create("Script", level);
    machine = &script.addComponent<IM::Machine>();
    dispatcher = &script.addComponent<IM::CoroutineInstructionDispatcher>();
    addHandler<IM::WaitDecisionSelectedCoroutineInstructionHandler>("WaitDecision");
    addHandler<IM::WaitDecisionSlotSelectedCoroutineInstructionHandler>("WaitSlot");
    addHandler<IM::WaitWaypointSelectedCoroutineInstructionHandler>("WaitWaypoint");
    addHandler<IM::SelectDecisionSlotCoroutineInstructionHandler>("SelectSlot");
    addHandler<RecordHandler>("Rec").journal = &journal;
    // The new components get two frames to start, and pending changes are delivered, before a test
    // touches them.
    step(2);
    drain();
  }

  // Puts a handler on its own object below the machine and adds it to the list that start passes
  // to the dispatcher. The name given here is the word a row uses to reach it.
  template <class H>
  H& addHandler(const std::string& name) {
    auto& h = engine::SceneObject::create("Handler " + name, &machine->transform()).addComponent<H>();
    h.instructionName = name;
    handlers.push_back(&h);
    return h;
  }
  // The instruction, then a record that shows whether it moved on.
  void start(const std::string& name, const std::string& parameters) {
    journal.clear();
    // A case may leave its wait stalled or still pending, so that run is aborted before the next
    // one begins.
    if (machine->isRunning()) machine->abort();
    // Index 0 is the instruction under test and index 1 the recorder. The rows are kept in a
    // member because a wait outlasts this call.
    list = {{1, "", name, parameters}, {2, "", "Rec", "after"}};
    dispatcher->execute(machine, list, dispatcher, handlers, [](const IM::Instruction&) { return true; });
  }
  // Compares the whole journal, so it is false both when the recorder has not run and when it ran
  // twice.
  [[nodiscard]] bool movedOn() const { return journal == Strings{"Rec:after"}; }

  // Sets both bindings and drains, so that dependent values are up to date before the next step.
  // Either argument may be null for no selection.
  void select(const Morn::Tactics::Character* c, Morn::Tactics::Waypoint* w) {
    characterBinding->setImmediate(c);
    waypointBinding->setImmediate(Morn::Tactics::WaypointRef(w));
    drain();
  }

  Morn::Tactics::Waypoint* crossing = nullptr;
  Morn::Tactics::WaypointActionDirection* left = nullptr;
  Morn::Tactics::WaypointActionDirection* right = nullptr;
  WaypointActionInteractable_Operate* lever = nullptr;
  Morn::Tactics::CharacterRootBinding* characterBinding = nullptr;
  Morn::Tactics::WaypointRootBinding* waypointBinding = nullptr;
  Morn::Tactics::DecisionSlotRootBinding* slotBinding = nullptr;
  IM::Machine* machine = nullptr;
  IM::CoroutineInstructionDispatcher* dispatcher = nullptr;
  std::vector<IM::CoroutineInstructionHandler*> handlers;
  std::vector<IM::Instruction> list;
  Strings journal;
};

TEST_F(TacticHandlersTest, DecisionWaitHoldsUntilTheSelectedSurvivorAtTheSelectedWaypointHasTheDecision) {
  // The four parts are waypoint, survivor id, slot index and decision.
  start("WaitDecision", "Crossing;anna;0;Move_Right");
  step(2);
  EXPECT_FALSE(movedOn()) << "nothing selected";
  select(&ben, crossing);
  // Anna already has the wanted decision here, so the selected survivor is the one thing that
  // holds the wait back.
  handler->setWaypointDecision(slot(anna, *crossing, 0), right, false);
  step(2);
  EXPECT_FALSE(movedOn()) << "another survivor selected";
  select(&anna, crossing);
  // Anna still has the right direction from above, so it must be replaced before the next step, or
  // the wait would end too early.
  handler->setWaypointDecision(slot(anna, *crossing, 0), left, false);
  step(2);
  EXPECT_FALSE(movedOn()) << "the other direction";
  handler->setWaypointDecision(slot(anna, *crossing, 0), right, false);
  step();
  EXPECT_TRUE(movedOn());
}

// A bare name is compared with the action's type, case included. With an underscore the direction
// after it decides: "Turn_Left" matches the left move although no action is called Turn, and
// "Move_Left" fails on the lever, which has no direction.
TEST_F(TacticHandlersTest, DecisionsMatchByTypeNameAloneOrByDirectionAfterAnUnderscore) {
  struct Case {
    const char* decision;
    int action;  // 0 left, 1 right, 2 lever
    bool matches;
  };
  const Case cases[] = {
      {"Move", 0, true},        {"Move", 1, true},          {"Move", 2, false},      {"Operate", 2, true},
      {"Operate", 0, false},    {"Move_Right", 1, true},    {"Move_Right", 0, false}, {"Turn_Left", 0, true},
      {"Move_Left", 2, false},  {"Throw_Grenade", 2, false}, {"move", 0, false},
  };
  select(&anna, crossing);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decision << " with action " << c.action);
    Morn::Tactics::AWaypointAction* actions[] = {left, right, lever};
    // The decision is in place before the start, so a match must show without any frame passing.
    handler->setWaypointDecision(slot(anna, *crossing, 2), actions[c.action], false);
    start("WaitDecision", std::string("Crossing;anna;2;") + c.decision);
    EXPECT_EQ(movedOn(), c.matches) << "checked in the first step";
    // One more frame must not change the answer: a mismatch keeps waiting, and a match does not
    // run the recorder again.
    step();
    EXPECT_EQ(movedOn(), c.matches);
  }
}

TEST_F(TacticHandlersTest, WrongPartCountsAreLoggedAndSkippedWhileBadSlotIndexesStallTheBlock) {
  // WaitDecision takes four parts and WaitSlot three; one too few, one too many and an empty text
  // all count as wrong.
  const Row skipped[] = {{"WaitDecision", "Crossing;anna;0"},
                         {"WaitDecision", "Crossing;anna;0;Move;x"},
                         {"WaitDecision", ""},
                         {"WaitSlot", "Crossing;anna"},
                         {"WaitSlot", "Crossing;anna;0;Move"}};
  for (const auto& [name, parameters] : skipped) {
    SCOPED_TRACE(name + " " + parameters);
    // Cleared for each case, so a message left by an earlier row cannot satisfy the check.
    log().clear();
    start(name, parameters);
    EXPECT_TRUE(movedOn()) << "skipped in the same frame";
    const std::string type = name == "WaitDecision" ? "WaitDecisionSelectedCoroutineInstructionHandler"
                                                    : "WaitDecisionSlotSelectedCoroutineInstructionHandler";
    EXPECT_LOGGED(log(), "[" + type + "] Wrong parameter count!");
  }

  // Waypoint and survivor are the ones the rows name, which leaves the slot index as the reason
  // for the stall.
  select(&anna, crossing);
  // These rows have the right number of parts and fail later, when the index is read. The trailing
  // semicolon in the last one yields an empty third part, so it passes the count and then fails as
  // a number.
  const Row stalled[] = {{"WaitDecision", "Crossing;anna;one;Move"},
                         {"WaitDecision", "Crossing;anna;6;Move"},
                         {"WaitSlot", "Crossing;anna;-1"},
                         {"WaitSlot", "Crossing;anna;"}};
  for (const auto& [name, parameters] : stalled) {
    SCOPED_TRACE(name + " " + parameters);
    start(name, parameters);
    step(2);
    EXPECT_TRUE(machine->isRunning());
    EXPECT_EQ(machine->index(), 0);
    EXPECT_TRUE(journal.empty());
  }
  // The log is not cleared between the stalled rows, so both kinds of message can be looked up
  // once the loop is done.
  EXPECT_LOGGED(log(), "was not in a correct format");
  EXPECT_LOGGED(log(), "Slot index 6 is outside 0 to 5");
}

TEST_F(TacticHandlersTest, SlotWaitEndsOnlyOnTheVerySlot) {
  // Survivor and waypoint stay fixed for the whole test; only the slot binding changes.
  select(&ben, crossing);
  start("WaitSlot", "Crossing;ben;1");
  slotBinding->setImmediate(&slot(ben, *crossing, 0));
  step(2);
  EXPECT_FALSE(movedOn()) << "slot 0 is not slot 1";
  slotBinding->setImmediate(&slot(anna, *crossing, 1));
  step(2);
  EXPECT_FALSE(movedOn()) << "another survivor's slot 1";
  slotBinding->setImmediate(&slot(ben, *crossing, 1));
  step();
  EXPECT_TRUE(movedOn());

  // Already selected: the first step moves on.
  start("WaitSlot", "Crossing;ben;1");
  EXPECT_TRUE(movedOn());
}

TEST_F(TacticHandlersTest, WaypointWaitEndsInItsFirstStepWhenTheWaypointIsAlreadySelected) {
  start("WaitWaypoint", "Crossing");
  step(2);
  EXPECT_FALSE(movedOn());
  // No survivor is selected, which shows that this wait looks at the waypoint alone.
  select(nullptr, crossing);
  step();
  EXPECT_TRUE(movedOn());
  start("WaitWaypoint", "Crossing");
  EXPECT_TRUE(movedOn());
  start("WaitWaypoint", "Crossing ");
  step(2);
  EXPECT_FALSE(movedOn()) << "the whole text is the name";
}

TEST_F(TacticHandlersTest, SlotSelectionSetsWhatIsNamedAndKeepsTheRestOfTheSelection) {
  Morn::Tactics::Waypoint& bridge = waypointWith("Bridge", 6.0f, [this](engine::Transform& t) { move(t, Direction::Right, 21); });
  // The bridge is made after SetUp, so it needs frames of its own before it can be found and
  // selected.
  step(2);
  drain();

  // Nothing is selected yet, so all three bindings must be filled from the parameters.
  start("SelectSlot", "Crossing;ben;2");
  EXPECT_TRUE(movedOn());
  EXPECT_EQ(waypointBinding->storedData().get(), crossing);
  EXPECT_EQ(characterBinding->storedData(), &ben);
  EXPECT_EQ(slotBinding->storedData(), &slot(ben, *crossing, 2));

  struct Case {
    const char* parameters;
    Morn::Tactics::Waypoint* waypoint;
    const Morn::Tactics::Character* character;
    int slot;
  };
  // The order of the rows matters, because each starts from the selection the previous one left.
  // Ben in the first row comes from the start above, and Anna in the third from the second. The
  // blank row follows slot 4 and still expects slot 0: waypoint and survivor are kept, the slot
  // index is not.
  const Case cases[] = {
      {"Bridge", &bridge, &ben, 0},                // only a waypoint: the survivor stays, slot 0
      {"Crossing;anna", crossing, &anna, 0},
      {"Bridge;nobody;3", &bridge, &anna, 3},      // an unknown id keeps the survivor
      {"Crossing;ben;x", crossing, &ben, 0},       // not a number: slot 0
      {"Lever;anna;4", crossing, &anna, 4},        // an object without a waypoint keeps it
      {"  ", crossing, &anna, 0},                  // blank: the selection as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    start("SelectSlot", c.parameters);
    EXPECT_TRUE(movedOn());
    EXPECT_EQ(waypointBinding->storedData().get(), c.waypoint);
    EXPECT_EQ(characterBinding->storedData(), c.character);
    EXPECT_EQ(slotBinding->storedData(), &slot(*c.character, *c.waypoint, c.slot));
  }

  // A name without an active object and a slot outside the row fail; the selection stays.
  for (const char* parameters : {"Nowhere;anna;1", "Crossing;anna;9"}) {
    SCOPED_TRACE(parameters);
    start("SelectSlot", parameters);
    // Frames pass to show that the failed instruction stays where it is and the recorder is not
    // reached later.
    step(2);
    EXPECT_TRUE(machine->isRunning());
    EXPECT_TRUE(journal.empty());
    // Slot 0 of Anna at the crossing is what the blank row above left behind.
    EXPECT_EQ(slotBinding->storedData(), &slot(anna, *crossing, 0));
  }
  EXPECT_LOGGED(log(), "No active object named 'Nowhere'");
}

}  // namespace
}  // namespace levelstest
