/*
 * Hands out the history's static event itself, so listeners subscribe to it directly.
 */
#include "vidade/history/change_history_service.h"

#include "vidade/history/change_history.h"

namespace Vt::Undo {

engine::Event<>& ChangeHistoryService::WillUndoRedo() { return ChangeHistory::WillUndoRedo; }

}  // namespace Vt::Undo
