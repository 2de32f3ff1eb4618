/*
 * Applies commands and keeps their inverses on two static stacks. A new command pushes its inverse
 * on the undo stack and empties the redo stack; a replay moves one group from one stack to the
 * other, inverting each command on the way. A group is a run of neighbouring entries with the same
 * index, taken from a counter that moves on once a step is complete.
 */
#include "vidade/history/change_history.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/base/scope_guard.h"
#include "engine/base/static_reset.h"

namespace Vt::Undo {

namespace {
engine::StaticResetEntry resetEntry{"Vt.Undo.ChangeHistory", [] { ChangeHistory::resetStatics(); }};
}

void ChangeHistory::UndoGroupHandle::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Default and nested handles are invalid, so disposing them leaves an outer group open.
  if (IsValid) ChangeHistory::endUndoGroup(*this);
}

void ChangeHistory::UnlockOnDispose::dispose() {
  if (disposed_) return;
  disposed_ = true;
  ChangeHistory::unlock();
}

bool ChangeHistory::performErased(IChangeHistoryCommand& command, bool addToUndoStack,
                                  bool groupPossibleSubCommands) {
  // The handle lives until the function returns, so the group also closes on a null inverse or an
  // exception.
  UndoGroupHandle handle = (addToUndoStack && groupPossibleSubCommands) ? beginUndoGroup() : UndoGroupHandle{};
  // Sub-commands that perform() runs are recorded first, inside the same group.
  std::unique_ptr<IChangeHistoryCommand> inverse = command.perform();
  if (!inverse) return false;
  // While locked, the change is still applied and announced, but its inverse is discarded and the
  // redo stack stays.
  if (lockCount_ == 0 && addToUndoStack) {
    somethingAddedToGroup_ = true;
    inverse->setGroupIndex(undoGroupingId_);
    undoStack_.push_back(std::move(inverse));
    redoStack_.clear();
    if (!shouldGroup_) ++undoGroupingId_;
  }
  Changed.invoke();
  return true;
}

ChangeHistory::UndoGroupHandle ChangeHistory::beginUndoGroup() {
  // Groups do not nest: inner work joins the open group, which only the outer handle can close.
  if (shouldGroup_) return UndoGroupHandle(0, false);
  somethingAddedToGroup_ = false;
  shouldGroup_ = true;
  return UndoGroupHandle(undoGroupingId_, true);
}

void ChangeHistory::endUndoGroup(const UndoGroupHandle& groupHandle) {
  if (!groupHandle.IsValid || !shouldGroup_ || groupHandle.GroupId != undoGroupingId_) return;
  shouldGroup_ = false;
  // Two commands recorded under index 7 move the counter to 8; an empty group leaves 7 for the
  // next step.
  if (somethingAddedToGroup_) ++undoGroupingId_;
}

void ChangeHistory::replay(Stack& from, Stack& to, const char* what) {
  if (!from.empty()) WillUndoRedo.invoke();
  // Sub-commands are refused while a group replays; the flag comes back whatever happens.
  engine::ScopeGuard restore([] { allowSubCommands_ = true; });
  allowSubCommands_ = false;
  try {
    bool haveGroup = false;
    std::int32_t group = 0;
    // With indices 3, 4, 4 on the stack, both 4s are replayed and the 3 stays. Popping reverses
    // their order, so the opposite replay runs them in the original order.
    while (!from.empty() && (!haveGroup || from.back()->groupIndex() == group)) {
      std::unique_ptr<IChangeHistoryCommand> command = std::move(from.back());
      from.pop_back();
      group = command->groupIndex();
      haveGroup = true;
      std::unique_ptr<IChangeHistoryCommand> inverse = command->perform();
      if (!inverse) {
        engine::Log::error(std::string("[ChangeHistory] A replayed command gave no inverse during ") + what +
                           "; it is dropped from the history");
        continue;
      }
      // Keeping the index lets the opposite replay find the same group.
      inverse->setGroupIndex(group);
      to.push_back(std::move(inverse));
    }
  } catch (const std::exception& e) {
    // The bridge no longer matches either stack: forget both so no later replay acts on it.
    engine::Log::error(std::string("[ChangeHistory] ") + what + " failed, history cleared: " + e.what());
    undoStack_.clear();
    redoStack_.clear();
  } catch (...) {
    engine::Log::error(std::string("[ChangeHistory] ") + what + " failed, history cleared");
    undoStack_.clear();
    redoStack_.clear();
  }
  // Set before Changed, as the guard only runs on return and listeners would otherwise have their
  // commands refused.
  allowSubCommands_ = true;
  Changed.invoke();
}

void ChangeHistory::undo() { replay(undoStack_, redoStack_, "Undo"); }
void ChangeHistory::redo() { replay(redoStack_, undoStack_, "Redo"); }

void ChangeHistory::clearHistory() {
  undoStack_.clear();
  redoStack_.clear();
  Changed.invoke();
}

ChangeHistory::UnlockOnDispose ChangeHistory::lock() {
  ++lockCount_;
  return UnlockOnDispose();
}

void ChangeHistory::unlock() {
  // Extra unlocks are ignored, so the count never goes negative.
  if (lockCount_ > 0) --lockCount_;
}

void ChangeHistory::resetStatics() {
  undoStack_.clear();
  redoStack_.clear();
  undoGroupingId_ = 0;
  shouldGroup_ = false;
  somethingAddedToGroup_ = false;
  allowSubCommands_ = true;
  lockCount_ = 0;
  WillUndoRedo.clear();
  Changed.clear();
}

}  // namespace Vt::Undo
