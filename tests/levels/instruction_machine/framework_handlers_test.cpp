/*
 * Runs short scripts through the real machine and dispatcher to check the flag, event, wait, jump,
 * layer state and binding instructions. A test writes its script as text rows, start turns them
 * into instructions and runs them, and step moves the game on frame by frame. The Rec instructions
 * leave entries in the journal, so its content shows which path the script took and how far it
 * came. A stalled block keeps the machine running, so those tests abort it before going on.
 */
#include <gtest/gtest.h>

#include "engine/core/lifecycle.h"
#include "engine/ui/selectable.h"
#include "framework/bindings/root_bindings.h"
#include "levels/instruction_machine/fire_instruction_event_button.h"
#include "levels/instruction_machine/handlers/binding_instruction_handlers.h"
#include "levels/instruction_machine/handlers/event_instruction_handlers.h"
#include "levels/instruction_machine/handlers/flag_instruction_handlers.h"
#include "levels/instruction_machine/handlers/flow_instruction_handlers.h"
#include "levels/instruction_machine/handlers/layer_state_instruction_handlers.h"
#include "tests/levels/instruction_machine/machine_fixture.h"

namespace levelstest {
namespace {

using Strings = std::vector<std::string>;

class FrameworkHandlersTest : public MachineTest {
 protected:
  // Registers the handlers under the names the scripts use. The binding handlers are left to the
  // tests that need them, since they also need a binding in the scene.
  void SetUp() override {
    MachineTest::SetUp();
    rec();
    handler<AddFlagCoroutineInstructionHandler>("AddFlag");
    handler<RemoveFlagCoroutineInstructionHandler>("RemoveFlag");
    handler<WaitFlagCoroutineInstructionHandler>("WaitFlag");
    handler<WaitSwitchFlagCoroutineInstructionHandler>("WaitSwitchFlag");
    handler<WaitEventCoroutineInstructionHandler>("WaitEvent");
    handler<WaitSwitchEventCoroutineInstructionHandler>("WaitSwitchEvent");
    handler<WaitCoroutineInstructionHandler>("Wait");
    handler<GotoCoroutineInstructionHandler>("Goto");
    handler<EndCoroutineInstructionHandler>("End");
    handler<SetLayerStateCoroutineInstructionHandler>("SetLayerState");
    handler<WaitLayerStateSetCoroutineInstructionHandler>("WaitLayerStateSet");
  }

  // Instructions from "Name params" texts; "Label: Name params" gives a label.
  static std::vector<Instruction> script(const Strings& rows) {
    std::vector<Instruction> list;
    int line = 2;
    for (std::string row : rows) {
      Instruction i;
      i.line = line++;
      // A label counts only if its colon and space come before any other space. "S: Rec s" gives
      // label S and leaves "Rec s", while "WaitSwitchFlag a b:S c" has no colon followed by a
      // space and stays whole.
      if (auto colon = row.find(": "); colon != std::string::npos && row.find(' ') > colon) {
        i.label = row.substr(0, colon);
        row = row.substr(colon + 2);
      }
      auto space = row.find(' ');
      i.name = row.substr(0, space);
      // Only the first space separates name and parameters; further ones stay in the parameters,
      // so "Bool  tRuE " passes " tRuE ". Without a space the whole row is the name.
      i.parameters = space == std::string::npos ? "" : row.substr(space + 1);
      list.push_back(i);
    }
    return list;
  }

  // Kept in the fixture because run takes it by reference and a block may still be waiting after
  // start has returned.
  std::vector<Instruction> list;
  void start(const Strings& rows) {
    list = script(rows);
    run(list);
  }
};

TEST_F(FrameworkHandlersTest, FlagsAreASetThatOutlivesTheBlock) {
  // Adding a flag twice leaves one entry and removing a missing one does nothing. AddFlag takes
  // its whole parameter text as one flag, spaces included.
  start({"AddFlag a", "AddFlag a", "RemoveFlag missing", "AddFlag two words", "Rec done"});
  EXPECT_EQ(flags->flags(), (Strings{"a", "two words"}));
  EXPECT_EQ(ended, 1);

  // A later block sees the flags; a flag with a space can never be waited for.
  start({"WaitFlag a", "Rec seen", "WaitFlag two words", "Rec never"});
  step(3);
  EXPECT_EQ(journal, (Strings{"Rec:done", "Rec:seen"}));
  EXPECT_TRUE(machine->isRunning());
  // The block still waits for "two" and "words", two separate flags to WaitFlag, so it has to be
  // ended by hand.
  machine->abort();
}

TEST_F(FrameworkHandlersTest, AFlagWaitMovesOnOnlyWhenEveryFlagIsSet) {
  // The double space must not produce an empty flag name, which would keep the wait from ending.
  start({"WaitFlag x  y", "Rec go"});
  flags->add("x");
  step(3);
  EXPECT_TRUE(journal.empty());
  flags->add("y");
  step(1);
  EXPECT_EQ(journal, (Strings{"Rec:go"}));
  EXPECT_EQ(ended, 1);
}

TEST_F(FrameworkHandlersTest, FlagSwitchRoutesByTheFirstSetFlag) {
  struct Case {
    Strings set;
    Strings expected;
  };
  // An entry without a label moves on by its place in the list: a is first and goes to Rec 1, c is
  // third and goes three instructions on to Rec 3. b:S jumps to label S. With b and a both set, a
  // wins because it is listed first, although b was added first.
  const Case cases[] = {
      {{"c"}, {"Rec:3", "Rec:s"}},
      {{"a", "c"}, {"Rec:1", "Rec:2", "Rec:3", "Rec:s"}},
      {{"b"}, {"Rec:s"}},
      {{"b", "a"}, {"Rec:1", "Rec:2", "Rec:3", "Rec:s"}},
  };
  for (const Case& c : cases) {
    flags->clear();
    journal.clear();
    for (const auto& f : c.set) flags->add(f);
    // The flags are already set, so the switch and the rest of the block finish inside start
    // without a step.
    start({"WaitSwitchFlag a b:S c", "Rec 1", "Rec 2", "Rec 3", "S: Rec s"});
    EXPECT_EQ(journal, c.expected) << "flags " << ::testing::PrintToString(c.set);
    EXPECT_FALSE(machine->isRunning());
  }
}

TEST_F(FrameworkHandlersTest, AnEventCountsOnlyWhenFiredAfterTheWaitWasReached) {
  // Fired in the same frame, just before the wait is reached: does not count.
  events->fireEvent("Click");
  start({"WaitEvent Click", "Rec clicked"});
  step(1);
  EXPECT_TRUE(journal.empty());
  // The wait has been reached by now, so this firing counts and is noticed in the next step.
  events->fireEvent("Click");
  step(1);
  EXPECT_EQ(journal, (Strings{"Rec:clicked"}));
}

TEST_F(FrameworkHandlersTest, EventSwitchTakesTheFirstRoutingInParameterOrder) {
  start({"WaitSwitchEvent no yes:Y", "Rec no", "Y: Rec yes"});
  step(1);
  // Both events fire between two steps, in the reverse of the parameter order, so the result can't
  // come from the firing order.
  events->fireEvent("yes");
  events->fireEvent("no");
  step(1);
  EXPECT_EQ(journal, (Strings{"Rec:no", "Rec:yes"}));
  journal.clear();

  // With only yes fired, the jump to Y passes over "Rec no".
  start({"WaitSwitchEvent no yes:Y", "Rec no", "Y: Rec yes"});
  step(1);
  events->fireEvent("yes");
  step(1);
  EXPECT_EQ(journal, (Strings{"Rec:yes"}));
}

TEST_F(FrameworkHandlersTest, TimedWaits) {
  // A zero wait does not cost a frame: the journal is filled before the first step.
  start({"Wait 0", "Rec now"});
  EXPECT_EQ(journal, (Strings{"Rec:now"}));
  journal.clear();
  start({"Wait 0.5", "Rec later"});
  // The wait must still run after 20 steps and be over after 40, which holds for steps of about
  // 0.0125 to 0.025 seconds.
  step(20);
  EXPECT_TRUE(journal.empty());
  step(20);
  EXPECT_EQ(journal, (Strings{"Rec:later"}));
}

TEST_F(FrameworkHandlersTest, GotoAndEnd) {
  // End finishes the block with an instruction still behind it, and this is reported as a normal
  // end.
  start({"Goto Tail", "Rec skipped", "Tail: Rec tail", "End", "Rec after end"});
  EXPECT_EQ(journal, (Strings{"Rec:tail"}));
  EXPECT_EQ(ended, 1);
}

// A loop with no waiting step once recursed until the stack overflowed: past a bound the
// script goes on in the next frame, the loop is named once with its script and line, and the
// rest of the game (here: an abort) still reaches it.
TEST_F(FrameworkHandlersTest, ALoopWithoutAWaitGoesOnInTheNextFrame) {
  const struct {
    const char* what;
    Strings rows;
  } cases[] = {
      {"a jump to its own label", {"Again: Goto Again"}},
      {"a jump back over steps that never wait", {"Top: Rec a", "AddFlag f", "Goto Top"}},
  };
  for (const auto& c : cases) {
    journal.clear();
    list = script(c.rows);
    // script leaves the source unset, but the log line is searched by script name, so it is filled
    // in here.
    for (Instruction& i : list) i.source = "InstructionScripts/Loop";
    run(list);
    EXPECT_TRUE(machine->isRunning()) << c.what;
    const std::size_t firstFrame = journal.size();
    step(3);
    EXPECT_TRUE(machine->isRunning()) << c.what;
    // The first loop has no Rec instruction and leaves the journal empty, so growth can only be
    // checked for the second.
    if (firstFrame > 0) {
      EXPECT_GT(journal.size(), firstFrame) << c.what << ": the loop goes on frame by frame";
    }
    EXPECT_EQ(log().count("InstructionScripts/Loop line "), 1) << c.what << "\n" << log().dump();
    machine->abort();
    // Lets work already under way finish before the size is taken; after that the journal must
    // stand still.
    step(2);
    const std::size_t afterAbort = journal.size();
    step(2);
    EXPECT_EQ(journal.size(), afterAbort) << c.what << ": an abort ends the loop";
    // The count of one above is per case, so the next loop has to start with an empty log.
    log().clear();
  }
}

TEST_F(FrameworkHandlersTest, LayerStates) {
  start({"SetLayerState Ingame:Pause"});
  EXPECT_EQ(stateManager->getState("Ingame"), "Pause");
  // Without a colon the layer's state is set to empty. This also prepares the wait below, which
  // would otherwise not start from an unmet state for certain.
  start({"SetLayerState Ingame"});
  EXPECT_EQ(stateManager->getState("Ingame"), "");

  start({"WaitLayerStateSet Ingame:Play", "Rec playing"});
  step(2);
  EXPECT_TRUE(journal.empty());
  stateManager->set("Ingame", "Play");
  step(1);
  EXPECT_EQ(journal, (Strings{"Rec:playing"}));
}

TEST_F(FrameworkHandlersTest, BindingsAreWrittenAtOnce) {
  auto& b = services->addComponent<Vt::Essentials::BoolRootBinding>();
  // Only this binding gets a name, matched by rootBindingName below; the int and string handlers
  // find theirs without one.
  b.setInjectName("Flag");
  auto& i = services->addComponent<Vt::Essentials::IntRootBinding>();
  auto& s = services->addComponent<Vt::Essentials::StringRootBinding>();
  step(2);
  // Set after handler has already run the start-up frames, so the name has to be read when the
  // instruction executes.
  handler<BoolBindingCoroutineInstructionHandler>("Bool").rootBindingName = "Flag";
  handler<IntBindingCoroutineInstructionHandler>("Int");
  handler<StringBindingCoroutineInstructionHandler>("String");
  start({"Bool  tRuE ", "Int -42", "String some text", "Rec done"});
  EXPECT_TRUE(b.storedData());
  EXPECT_EQ(i.storedData(), -42);
  EXPECT_EQ(s.storedData(), "some text");
  EXPECT_EQ(journal, (Strings{"Rec:done"}));
}

// A text that does not parse, or a jump to a missing label, fails the handler's routine: the
// failure is logged and the block stays on that instruction until it is aborted.
TEST_F(FrameworkHandlersTest, UnparsableParametersStallTheBlock) {
  services->addComponent<Vt::Essentials::IntRootBinding>();
  step(2);
  handler<IntBindingCoroutineInstructionHandler>("Int");
  // The failures differ: no number, no such label, characters left over after a number, a switch
  // without a usable entry, and an empty text for a number.
  const Strings bad[] = {{"Wait soon", "Rec x"}, {"Goto Nowhere", "Rec x"}, {"Int 4x", "Rec x"},
                         {"WaitSwitchFlag ::", "Rec x"}, {"Int", "Rec x"}};
  for (const Strings& rows : bad) {
    // The log grows over the loop, so each row is compared with the count before it. Both types
    // are summed because either may report the failure.
    const int before = log().countOfType(engine::LogType::Exception) + log().countOfType(engine::LogType::Error);
    start(rows);
    step(2);
    EXPECT_TRUE(machine->isRunning()) << rows[0];
    EXPECT_EQ(machine->index(), 0) << rows[0];
    EXPECT_GT(log().countOfType(engine::LogType::Exception) + log().countOfType(engine::LogType::Error), before)
        << rows[0];
    machine->abort();
  }
  EXPECT_TRUE(journal.empty());
}

TEST_F(FrameworkHandlersTest, AButtonNamedLikeTheEventFiresItWhenClicked) {
  // The object's name is the link to the script: it has to equal the event name in WaitEvent.
  auto& o = engine::SceneObject::create("Continue", &services->transform());
  auto& button = o.addComponent<engine::ui::Button>();
  o.addComponent<FireInstructionEventButton>();
  step(2);
  start({"WaitEvent Continue", "Rec continued"});
  step(1);
  button.press();
  step(1);
  EXPECT_EQ(journal, (Strings{"Rec:continued"}));
}

TEST_F(FrameworkHandlersTest, HandlersWhoseServicesAreGoneFailTheRoutineInsteadOfCrashing) {
  // The fixture's flags and events pointers are dangling from here on and must not be used again
  // in this test.
  engine::Lifecycle::destroyComponentNow(*flags);
  engine::Lifecycle::destroyComponentNow(*events);
  step(1);
  for (const char* name : {"AddFlag", "WaitEvent", "WaitSwitchFlag"}) {
    start({std::string(name) + " x", "Rec x"});
    step(1);
    EXPECT_TRUE(machine->isRunning()) << name;
    machine->abort();
  }
  // One error for each of the three names in the loop, so a stalled block does not repeat its
  // error.
  EXPECT_EQ(log().count("NullReferenceError"), 3);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace levelstest
