// An undoable bridge edit: performing it applies the change and yields the command that reverts it.
#pragma once
#include <cstdint>
#include <memory>

namespace Vt::Undo {

class IChangeHistoryCommand {
 public:
  virtual ~IChangeHistoryCommand() = default;
  [[nodiscard]] virtual std::int32_t groupIndex() const = 0;
  virtual void setGroupIndex(std::int32_t index) = 0;
  // The inverse, or null when there is nothing to record.
  virtual std::unique_ptr<IChangeHistoryCommand> perform() = 0;
};

// Gives a value-type command its group index and a polymorphic copy.
template <class Derived>
class ChangeHistoryCommand : public IChangeHistoryCommand {
 public:
  [[nodiscard]] std::int32_t groupIndex() const override { return GroupIndex; }
  void setGroupIndex(std::int32_t index) override { GroupIndex = index; }
  std::int32_t GroupIndex = 0;
};

}  // namespace Vt::Undo
