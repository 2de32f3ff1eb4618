// What the manipulation lock needs of the construction's undo history: a notice raised
// before an undo or redo that has something to do. The bridge's change history provides it
// as a service.
#pragma once
#include "engine/async/event.h"

namespace Vt::GameSDK {

class IChangeHistoryHook {
 public:
  virtual ~IChangeHistoryHook() = default;
  [[nodiscard]] virtual engine::Event<>& WillUndoRedo() = 0;
};

}  // namespace Vt::GameSDK
