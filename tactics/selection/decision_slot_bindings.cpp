/*
 * Finds the character and waypoint bindings by name on awake, so that selecting a slot can update
 * them too.
 */
#include "tactics/selection/decision_slot_bindings.h"

namespace Morn::Tactics {

engine::Routine DecisionSlotRootBinding_Extended::awakeEx() {
  co_yield WaitAll{DecisionSlotRootBinding::awakeEx(),
                   getService(selectedCharacterBinding, selectedCharacterBindingName, false, true, false),
                   getService(selectedWaypointBinding, selectedWaypointBindingName, false, true, false)};
}

void DecisionSlotRootBinding_Extended::SetImmediateUpdateCharacterAndWaypointBinding(WaypointDecisionSlot* slot) {
  // Both are set before the slot, so whoever reacts to the slot change already finds them
  // matching. A null slot leaves them as they are.
  if (slot != nullptr) {
    if (selectedCharacterBinding != nullptr) selectedCharacterBinding->setImmediate(slot->correspondingCharacter());
    if (selectedWaypointBinding != nullptr) selectedWaypointBinding->setImmediate(WaypointRef(slot->correspondingWaypoint()));
  }
  setImmediate(slot);
}

}  // namespace Morn::Tactics
