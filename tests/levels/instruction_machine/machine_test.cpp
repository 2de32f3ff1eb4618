/*
 * Drives short instruction lists through a machine and its coroutine dispatcher and checks what
 * ran, in which order, and how the run was reported. Handlers write to a shared journal, while
 * counters record end and abort reports. Rows that do not wait run inside the starting call; a
 * holding handler needs frames from step, so tests that use one step first and then release it or
 * abort. The last two cases start a second list from inside the end report of the first.
 */
#include "levels/instruction_machine/machine.h"

#include "engine/base/exceptions.h"
#include "tests/levels/instruction_machine/machine_fixture.h"

namespace levelstest {
namespace {

using Strings = std::vector<std::string>;

// No step is called: three rows that do not wait finish inside run, and by then the dispatcher has
// let go of the machine.
TEST_F(MachineTest, ARowThatNeverWaitsEndsBeforeExecuteReturns) {
  rec();
  std::vector<Instruction> list{{2, "", "Rec", "a"}, {3, "", "Rec", "b"}, {4, "", "Rec", "c"}};
  run(list);
  EXPECT_EQ(journal, (Strings{"Rec:a", "Rec:b", "Rec:c"}));
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(machine->isRunning());
  EXPECT_EQ(dispatcher->boundMachine(), nullptr);
}

TEST_F(MachineTest, IncrementPastTheEndEndsOnceAndExecutesNothingMore) {
  rec();
  // The jump row sits at index 1, so a step of 3 leads to index 4, the size of the list. That ends
  // the run, and the index stays there.
  rec("Jump").step = 3;
  std::vector<Instruction> list{{2, "", "Rec", "a"}, {3, "", "Jump", "b"}, {4, "", "Rec", "c"}, {5, "", "Rec", "d"}};
  run(list);
  EXPECT_EQ(journal, (Strings{"Rec:a", "Jump:b"}));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(machine->index(), 4);
}

TEST_F(MachineTest, EndAndAbortOnAnIdleMachineRaiseNothing) {
  int internal = 0;
  machine->EndedInternal.add([&] { ++internal; });
  machine->AbortedInternal.add([&] { ++internal; });
  machine->end();
  machine->abort();
  EXPECT_EQ(ended + aborted + internal, 0);
}

TEST_F(MachineTest, GotoTakesTheEarlierOfTwoEqualLabelsAndRejectsAnUnknownOne) {
  std::vector<Instruction> list{{2, "", "X", ""}, {3, "L", "X", "first"}, {4, "L", "X", "second"}};
  // The list goes straight to the machine, without the dispatcher, so "X" needs no handler and
  // only gotoLabel moves the index.
  machine->execute(list);
  machine->gotoLabel("L");
  EXPECT_EQ(machine->index(), 1);
  try {
    machine->gotoLabel("l");
    FAIL() << "a label differing in case must not match";
  } catch (const engine::InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "Invalid label \"l\"!");
  }
  EXPECT_EQ(machine->index(), 1);
}

TEST_F(MachineTest, SkippedLabelsAndTheFirstOfTwoHandlersWithOneName) {
  rec();
  // The second handler writes to its own journal, so a call that reached it would show in `other`.
  auto& second = handler<RecordHandler>("Rec");
  Strings other;
  second.journal = &other;
  std::vector<Instruction> list{{2, "", "Rec", "a"}, {3, "#off", "Rec", "skipped"}, {4, "", "Rec", "c"}};
  run(list);
  EXPECT_EQ(journal, (Strings{"Rec:a", "Rec:c"}));
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(ended, 1);
}

TEST_F(MachineTest, AbortStopsTheWaitingHandlerReachedFromARowThatDidNotWait) {
  rec();
  HoldHandler& h = hold();
  std::vector<Instruction> list{{2, "", "Rec", "a"}, {3, "", "Rec", "b"}, {4, "", "Hold", "x"}, {5, "", "Rec", "after"}};
  run(list);
  step(2);
  ASSERT_TRUE(machine->isRunning());
  EXPECT_GT(h.resumed, 0);
  machine->abort();
  EXPECT_EQ(aborted, 1);
  const int resumed = h.resumed;
  // Releasing after the abort is the real check: a routine still alive would finish now and let
  // "Rec:after" run.
  h.release = true;
  step(3);
  EXPECT_EQ(h.resumed, resumed) << "a stopped routine never resumes";
  EXPECT_EQ(journal, (Strings{"Rec:a", "Rec:b", "hold:x"}));
  EXPECT_EQ(ended, 0);
}

TEST_F(MachineTest, AnUnhandledInstructionStallsTheRunUntilAborted) {
  rec();
  std::vector<Instruction> list{{2, "", "Rec", "a"}, {7, "", "Nobody", ""}, {8, "", "Rec", "b"}};
  run(list);
  step(3);
  // The log gives the row's own line number, 7, while the machine's index is the position in the
  // list, 1.
  EXPECT_TRUE(log().contains("CoroutineInstructionDispatcher: Unhandled instruction \"Nobody\" in line 7"));
  EXPECT_TRUE(machine->isRunning());
  EXPECT_EQ(machine->index(), 1);
  machine->abort();
  EXPECT_EQ(aborted, 1);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(journal, (Strings{"Rec:a"}));
}

// The owner starts the next list inside the end report of the previous one: each instruction
// of the new list runs exactly once.
TEST_F(MachineTest, ANextListStartedInsideTheEndReportRunsItsFirstInstructionOnce) {
  rec();
  HoldHandler& h = hold();
  // A second holding handler keeps the new list waiting, because the release below reaches only
  // the first one.
  hold("Hold2");
  std::vector<Instruction> first{{2, "", "Rec", "a"}, {3, "", "Hold", "1"}};
  std::vector<Instruction> second{{2, "", "Rec", "b"}, {3, "", "Hold2", "2"}};
  bool started = false;
  machine->Ended.add([&] {
    if (started) return;
    started = true;
    run(second);
  });
  run(first);
  h.release = true;
  step(2);
  EXPECT_EQ(journal, (Strings{"Rec:a", "hold:1", "Rec:b", "hold:2"}));
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(machine->isRunning());
  machine->abort();
}

TEST_F(MachineTest, ASkippedLastInstructionEndingTheRunDoesNotRepeatTheNextList) {
  rec();
  hold();
  // The skipped row is the last one, so the first list ends, and the second starts, while
  // run(first) is still on the stack.
  std::vector<Instruction> first{{2, "", "Rec", "a"}, {3, "#skip", "Rec", "never"}};
  std::vector<Instruction> second{{2, "", "Rec", "b"}, {3, "", "Hold", "2"}};
  bool started = false;
  machine->Ended.add([&] {
    if (started) return;
    started = true;
    run(second);
  });
  run(first);
  EXPECT_EQ(journal, (Strings{"Rec:a", "Rec:b", "hold:2"}));
  EXPECT_EQ(ended, 1);
  machine->abort();
}

}  // namespace
}  // namespace levelstest
