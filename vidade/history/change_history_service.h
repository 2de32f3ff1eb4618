// The change history as a scene service, so the input layer's manipulation canceller can
// hear that an undo or redo is about to change the construction.
#pragma once
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/manipulation/change_history_hook.h"

namespace Vt::Undo {

class ChangeHistoryService : public Essentials::InitializationBehaviour<>, public GameSDK::IChangeHistoryHook {
  ENGINE_TYPE(ChangeHistoryService, "Vt.Undo.ChangeHistoryService", Essentials::InitializationBehaviour<>)

 public:
  [[nodiscard]] engine::Event<>& WillUndoRedo() override;
};

}  // namespace Vt::Undo
