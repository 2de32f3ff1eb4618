/*
 * Carries the player's choices between the selected-slot binding and the decision handler. One
 * button saves the bound action into the selected slot, another removes that slot's decision, and
 * the auto selector writes the selection itself from the current character and waypoint. All three
 * look the handler up at the moment of use and allow for its absence.
 */
#include "tactics/widgets/decision_slot_widgets.h"

#include "tactics/decisions/decision_handler.h"

namespace Morn::Tactics {

namespace {
// Any action with a meta type other than None counts as aimed.
bool isAimed(const AWaypointAction& action) { return action.metaType() != ActionMetaType::None; }
}  // namespace

void SaveDecisionAndDeselectSlotButton::onClicked() {
  auto* selected = Source.get();
  // Both bindings must be bound before their data is read; otherwise neither the decision nor the
  // selection changes.
  if (!selected || Source2 == nullptr || !selected->isBound() || !Source2->isBound()) return;
  WaypointDecisionSlot* slot = selected->data();
  AWaypointAction* action = Source2->data();
  DecisionHandler* handler = DecisionHandler::existingInstance();
  if (slot == nullptr || action == nullptr || handler == nullptr) return;
  handler->setWaypointDecision(*slot, action, false);
  // A throw or shot is aimed next, in the same slot.
  if (!isAimed(*action)) selected->setImmediate(nullptr);
}

void RemoveDecisionAndDeselectSlotButton::onClicked() {
  auto* selected = Source.get();
  if (!selected || !selected->isBound()) return;
  WaypointDecisionSlot* slot = selected->data();
  DecisionHandler* handler = DecisionHandler::existingInstance();
  if (slot == nullptr || handler == nullptr) return;
  // A null action is what takes the decision out of the slot. The slot is read before the
  // selection is cleared, since the binding no longer holds it afterwards.
  handler->setWaypointDecision(*slot, nullptr, false);
  selected->setImmediate(nullptr);
}

engine::Routine CharacterWaypointSlotAutoSelector::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(characterBinding, characterBindingName, false, true, true),
                   getService(waypointBinding, waypointBindingName, false, true, true),
                   getService(selectedDecisionSlotBinding, selectedDecisionSlotBindingName, false, true, false)};
}

void CharacterWaypointSlotAutoSelector::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (selectedDecisionSlotBinding == nullptr) return;
  const Character* c = characterBinding != nullptr && characterBinding->isBound() ? characterBinding->data() : nullptr;
  const Waypoint* w = waypointBinding != nullptr && waypointBinding->isBound() ? waypointBinding->data().get() : nullptr;
  DecisionHandler* handler = DecisionHandler::existingInstance();
  // The handler is asked only when character and waypoint are both present.
  WaypointDecisionSlot* slot = c != nullptr && w != nullptr && handler != nullptr ? handler->getBestMatchingDecisionSlot(*c, *w) : nullptr;
  // Null is written too, so losing the character or the waypoint clears the selection.
  selectedDecisionSlotBinding->setImmediate(slot);
}

}  // namespace Morn::Tactics
