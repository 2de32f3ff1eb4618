// The one process-wide undo/redo history of bridge edits: performs commands, records their
// inverses in groups, replays whole groups, and can be locked so system work is not recorded.
#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/event.h"
#include "vidade/history/change_history_command.h"

namespace Vt::Undo {

class ChangeHistory {
 public:
  // Closes the group it opened when disposed, at most once.
  class UndoGroupHandle {
   public:
    UndoGroupHandle() = default;
    UndoGroupHandle(const UndoGroupHandle&) = delete;
    UndoGroupHandle& operator=(const UndoGroupHandle&) = delete;
    UndoGroupHandle(UndoGroupHandle&& o) noexcept
        : GroupId(o.GroupId), IsValid(o.IsValid), disposed_(std::exchange(o.disposed_, true)) {}
    ~UndoGroupHandle() { dispose(); }
    void dispose();

    std::int32_t GroupId = 0;
    bool IsValid = false;

   private:
    friend class ChangeHistory;
    UndoGroupHandle(std::int32_t id, bool valid) : GroupId(id), IsValid(valid), disposed_(false) {}
    bool disposed_ = true;
  };

  // Releases one lock level when disposed, at most once.
  class UnlockOnDispose {
   public:
    UnlockOnDispose(const UnlockOnDispose&) = delete;
    UnlockOnDispose& operator=(const UnlockOnDispose&) = delete;
    UnlockOnDispose(UnlockOnDispose&& o) noexcept : disposed_(std::exchange(o.disposed_, true)) {}
    ~UnlockOnDispose() { dispose(); }
    void dispose();

   private:
    friend class ChangeHistory;
    UnlockOnDispose() = default;
    bool disposed_ = false;
  };

  // Performs a copy of `command`; the copy (as perform left it) goes to `returnCommand` when the
  // command ran and yielded an inverse, else `returnCommand` becomes the empty command.
  template <class T>
    requires std::is_base_of_v<IChangeHistoryCommand, T> && std::is_copy_constructible_v<T>
  static bool performCommand(const T& command, T* returnCommand, bool addToUndoStack,
                             bool groupPossibleSubCommands = true) {
    if (!allowSubCommands_) {
      if (returnCommand) *returnCommand = T{};
      return false;
    }
    T copy = command;
    const bool ok = performErased(copy, addToUndoStack, groupPossibleSubCommands);
    if (returnCommand) *returnCommand = ok ? std::move(copy) : T{};
    return ok;
  }
  template <class T>
    requires std::is_base_of_v<IChangeHistoryCommand, T> && std::is_copy_constructible_v<T>
  static bool performCommand(const T& command, bool addToUndoStack, bool groupPossibleSubCommands = true) {
    return performCommand<T>(command, nullptr, addToUndoStack, groupPossibleSubCommands);
  }

  [[nodiscard]] static UndoGroupHandle beginUndoGroup();
  static void endUndoGroup(const UndoGroupHandle& groupHandle);
  static void undo();
  static void redo();
  static void clearHistory();
  [[nodiscard]] static UnlockOnDispose lock();
  static void unlock();

  [[nodiscard]] static bool canUndo() { return !undoStack_.empty(); }
  [[nodiscard]] static bool canRedo() { return !redoStack_.empty(); }
  [[nodiscard]] static bool isLocked() { return lockCount_ > 0; }
  [[nodiscard]] static bool allowSubCommands() { return allowSubCommands_; }
  [[nodiscard]] static bool shouldGroup() { return shouldGroup_; }
  [[nodiscard]] static std::int32_t undoGroupingId() { return undoGroupingId_; }
  [[nodiscard]] static std::size_t undoCount() { return undoStack_.size(); }
  [[nodiscard]] static std::size_t redoCount() { return redoStack_.size(); }
  [[nodiscard]] static const IChangeHistoryCommand* peekUndo() {
    return undoStack_.empty() ? nullptr : undoStack_.back().get();
  }

  static inline engine::Event<> WillUndoRedo;
  static inline engine::Event<> Changed;

  static void resetStatics();

 private:
  static bool performErased(IChangeHistoryCommand& command, bool addToUndoStack, bool groupPossibleSubCommands);
  using Stack = std::vector<std::unique_ptr<IChangeHistoryCommand>>;
  static void replay(Stack& from, Stack& to, const char* what);

  static inline Stack undoStack_;
  static inline Stack redoStack_;
  static inline std::int32_t undoGroupingId_ = 0;
  static inline bool shouldGroup_ = false;
  static inline bool somethingAddedToGroup_ = false;
  static inline bool allowSubCommands_ = true;
  static inline std::int32_t lockCount_ = 0;
};

}  // namespace Vt::Undo
