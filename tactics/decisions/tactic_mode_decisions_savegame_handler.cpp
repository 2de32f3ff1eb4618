/*
 * Connects the savegame's store, restore and clear steps to the decision handler. The handler
 * reads and writes its own data through a HostSerializer; this class just looks it up on each call
 * and does nothing without one.
 */
#include "tactics/decisions/tactic_mode_decisions_savegame_handler.h"

#include "tactics/decisions/decision_handler.h"

namespace Morn::Tactics {

using Vt::Serializer::HostSerializer;

bool TacticModeDecisionsSavegameHandler::hasDataToSave() const {
  const DecisionHandler* handler = DecisionHandler::existingInstance();
  return handler != nullptr && handler->hasAnyDecisionSaved();
}

Vt::Serializer::HostBytes TacticModeDecisionsSavegameHandler::_store() {
  DecisionHandler* handler = DecisionHandler::existingInstance();
  // Without a handler there is no block at all, which differs from an empty one.
  if (handler == nullptr) return std::nullopt;
  HostSerializer s;
  handler->serialize(s);
  return s.byteArray();
}

void TacticModeDecisionsSavegameHandler::_restore(const std::vector<uint8_t>& data) {
  DecisionHandler* handler = DecisionHandler::existingInstance();
  if (handler == nullptr) return;
  HostSerializer s(data);
  handler->deserialize(s);
}

void TacticModeDecisionsSavegameHandler::_clear(bool undoable) {
  (void)undoable;
  if (DecisionHandler* handler = DecisionHandler::existingInstance()) handler->clearAll();
}

}  // namespace Morn::Tactics
