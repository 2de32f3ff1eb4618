// The undo history on its own: grouping, replay order, locking, refused sub-commands, and a
// replay that throws.
#include "vidade/history/change_history.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/testing/support/log_capture.h"

namespace {

using Vt::Undo::ChangeHistory;
using Vt::Undo::ChangeHistoryCommand;
using Vt::Undo::IChangeHistoryCommand;

// Runs the history with tiny commands that write their name to this journal, so the order of
// performing and replaying can be read as a list of strings. Each Note returns an inverse that
// writes the opposite name, and the history replays those inverses on undo and redo. Both the
// journal and the history outlive a single test, so the fixture resets them before each one. Tests
// clear the journal again just before the replay they want to see.
std::vector<std::string> journal;

// Appends its name (or the inverse's "~name"); may run a sub-command or throw.
struct Note : ChangeHistoryCommand<Note> {
  std::string name;
  bool sub = false;
  bool throwOnReplay = false;
  bool noInverse = false;
  bool* subResult = nullptr;
  std::unique_ptr<IChangeHistoryCommand> perform() override {
    // Sub-commands are refused during a replay, which is how the command tells a replay from its
    // first run. The throw comes before the journal entry, so a broken replay leaves no name.
    if (throwOnReplay && !ChangeHistory::allowSubCommands()) throw std::runtime_error("broken " + name);
    journal.push_back(name);
    if (sub) {
      Note s;
      s.name = name + ".sub";
      // The outcome goes out through a pointer so that the test can see whether the history
      // accepted the sub-command.
      const bool ok = ChangeHistory::performCommand(s, true);
      if (subResult) *subResult = ok;
    }
    // A null inverse tells the history that the command failed. performCommand then returns false.
    if (noInverse) return nullptr;
    // The inverse does not take over sub. The sub-command has its own entry in the history, and
    // replaying must not start it a second time.
    auto inv = std::make_unique<Note>();
    // The rfind call tests whether the name starts with "~". So "a" gives "~a", and "~a" gives "a"
    // again for the redo.
    inv->name = name.rfind('~', 0) == 0 ? name.substr(1) : "~" + name;
    inv->throwOnReplay = throwOnReplay;
    return inv;
  }
};

Note note(std::string n) {
  Note c;
  c.name = std::move(n);
  return c;
}

class ChangeHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The history is static, so it is reset before the handlers are added and the test begins with
    // empty stacks.
    engine::StaticReset::resetAll();
    journal.clear();
    ChangeHistory::Changed.add([this] { ++changed; });
    ChangeHistory::WillUndoRedo.add([this] { ++will; });
  }
  int changed = 0;
  int will = 0;
};

TEST_F(ChangeHistoryTest, UndoOnEmptyRaisesOnlyChanged) {
  ChangeHistory::undo();
  EXPECT_EQ(will, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(ChangeHistory::canUndo());
}

TEST_F(ChangeHistoryTest, UngroupedCommandsAreSeparateStepsGroupedOnesOneStepInReverse) {
  ChangeHistory::performCommand(note("a"), true);
  ChangeHistory::performCommand(note("b"), true);
  {
    // The group ends when g leaves this block, so c and d share one step while a and b stay
    // separate.
    auto g = ChangeHistory::beginUndoGroup();
    ChangeHistory::performCommand(note("c"), true);
    ChangeHistory::performCommand(note("d"), true);
  }
  journal.clear();
  ChangeHistory::undo();
  // The later command is undone first, since it may rest on what the earlier one did.
  EXPECT_EQ(journal, (std::vector<std::string>{"~d", "~c"}));
  ChangeHistory::undo();
  EXPECT_EQ(journal, (std::vector<std::string>{"~d", "~c", "~b"}));
  journal.clear();
  ChangeHistory::redo();
  EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
  ChangeHistory::redo();
  // Redo runs forwards again, c before d, and one call replays the pair.
  EXPECT_EQ(journal, (std::vector<std::string>{"b", "c", "d"}));
  // Group ids travel: the same pair undoes together again.
  journal.clear();
  ChangeHistory::undo();
  EXPECT_EQ(journal, (std::vector<std::string>{"~d", "~c"}));
}

TEST_F(ChangeHistoryTest, SubCommandsJoinTheCommandsGroupAndAreRefusedDuringReplay) {
  bool subOk = false;
  Note c = note("a");
  c.sub = true;
  c.subResult = &subOk;
  ASSERT_TRUE(ChangeHistory::performCommand(c, true));
  EXPECT_TRUE(subOk);
  // The sub-command has an entry of its own, so the count is 2 although one undo takes both.
  EXPECT_EQ(ChangeHistory::undoCount(), 2u);
  ChangeHistory::undo();  // one step: both
  EXPECT_FALSE(ChangeHistory::canUndo());
  EXPECT_EQ(ChangeHistory::redoCount(), 2u);

  // A replayed command that tries a sub-command is refused and records nothing.
  ChangeHistory::clearHistory();
  struct Replayer : ChangeHistoryCommand<Replayer> {
    bool* ok;
    std::unique_ptr<IChangeHistoryCommand> perform() override {
      *ok = ChangeHistory::performCommand(note("inner"), true);
      auto inv = std::make_unique<Replayer>();
      // The inverse shares the pointer, so the undo writes its result into the same variable as
      // the first run.
      inv->ok = ok;
      return inv;
    }
  };
  bool innerOk = true;
  Replayer r;
  r.ok = &innerOk;
  // With false as the last argument the two commands do not share a step. The history holds
  // "inner" and this one, 2 in all, and the undo takes just this one and leaves 1.
  ChangeHistory::performCommand(r, true, false);
  EXPECT_TRUE(innerOk);
  const auto before = ChangeHistory::undoCount();
  ChangeHistory::undo();
  EXPECT_FALSE(innerOk);
  EXPECT_EQ(ChangeHistory::redoCount(), 1u);
  EXPECT_EQ(ChangeHistory::undoCount(), before - 1u);
}

TEST_F(ChangeHistoryTest, NestedGroupHandleIsInvalidAndEmptyGroupKeepsTheId) {
  auto outer = ChangeHistory::beginUndoGroup();
  EXPECT_TRUE(outer.IsValid);
  {
    auto inner = ChangeHistory::beginUndoGroup();
    EXPECT_FALSE(inner.IsValid);
  }
  // The end of the inner handle must not close the outer group, because that handle never owned
  // it.
  EXPECT_TRUE(ChangeHistory::shouldGroup());
  outer.dispose();
  EXPECT_FALSE(ChangeHistory::shouldGroup());
  // The id moves on only when a group has recorded something. An empty one leaves it at 0 for the
  // next step.
  EXPECT_EQ(ChangeHistory::undoGroupingId(), 0);
  {
    auto g = ChangeHistory::beginUndoGroup();
    // Declared after g, so the lock is released before the group closes. One command is held back
    // by the lock and the other by its own argument, which leaves the group empty.
    auto lock = ChangeHistory::lock();
    ChangeHistory::performCommand(note("locked"), true);
    ChangeHistory::performCommand(note("unrecorded"), false);
  }
  EXPECT_EQ(ChangeHistory::undoGroupingId(), 0);
}

TEST_F(ChangeHistoryTest, LockedOrUnrecordedCommandsKeepRedoAndStillRaiseChanged) {
  ChangeHistory::performCommand(note("a"), true);
  ChangeHistory::undo();
  ASSERT_TRUE(ChangeHistory::canRedo());
  changed = 0;
  {
    auto lock = ChangeHistory::lock();
    EXPECT_TRUE(ChangeHistory::performCommand(note("b"), true));
  }
  ChangeHistory::performCommand(note("c"), false);
  // One for b under the lock and one for c: both changed something, even though neither was
  // recorded.
  EXPECT_EQ(changed, 2);
  EXPECT_TRUE(ChangeHistory::canRedo());
  // A recorded command starts a new line of edits, so what could be redone no longer fits and is
  // dropped.
  ChangeHistory::performCommand(note("d"), true);
  EXPECT_FALSE(ChangeHistory::canRedo());
  ChangeHistory::unlock();
  ChangeHistory::unlock();  // unmatched: ignored
  EXPECT_FALSE(ChangeHistory::isLocked());
}

TEST_F(ChangeHistoryTest, ClearKeepsTheGroupIdAndReturnCommandCarriesPerformsFields) {
  ChangeHistory::performCommand(note("a"), true);
  ChangeHistory::performCommand(note("b"), true);
  ChangeHistory::clearHistory();
  EXPECT_FALSE(ChangeHistory::canUndo());
  EXPECT_FALSE(ChangeHistory::canRedo());
  // The commands a and b used ids 0 and 1. Clearing empties the stacks but keeps counting, so c
  // gets 2.
  EXPECT_EQ(ChangeHistory::undoGroupingId(), 2);
  ChangeHistory::performCommand(note("c"), true);
  EXPECT_EQ(ChangeHistory::peekUndo()->groupIndex(), 2);

  Note out;
  Note none = note("x");
  none.noInverse = true;
  EXPECT_FALSE(ChangeHistory::performCommand(none, &out, true));
  // The failed command must leave out as it was.
  EXPECT_TRUE(out.name.empty());
}

TEST_F(ChangeHistoryTest, AThrowingReplayIsLoggedAndLeavesTheHistoryUsable) {
  engine::testing::LogCapture log;
  {
    auto g = ChangeHistory::beginUndoGroup();
    ChangeHistory::performCommand(note("a"), true);
    // Recorded last in the group, so its inverse is the first to be replayed.
    Note bad = note("b");
    bad.throwOnReplay = true;
    ChangeHistory::performCommand(bad, true);
  }
  ChangeHistory::undo();
  EXPECT_TRUE(log.contains("Undo failed"));
  // The flag must be restored even when a replay throws. Otherwise later commands would still be
  // treated as part of a replay.
  EXPECT_TRUE(ChangeHistory::allowSubCommands());
  // The entry for a is gone as well, although a different command threw: the step is not kept in
  // part.
  EXPECT_FALSE(ChangeHistory::canUndo());
  EXPECT_FALSE(ChangeHistory::canRedo());
  // New edits still record and undo.
  EXPECT_TRUE(ChangeHistory::performCommand(note("c"), true));
  journal.clear();
  ChangeHistory::undo();
  EXPECT_EQ(journal, (std::vector<std::string>{"~c"}));
}

}  // namespace
