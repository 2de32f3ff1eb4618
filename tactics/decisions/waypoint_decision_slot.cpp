/*
 * Keeps a decision slot's identity apart from its decision, so one slot object can be cleared and
 * decided again under the same unique id. Aim data sits in a short list searched by action
 * pointer.
 */
#include "tactics/decisions/waypoint_decision_slot.h"

#include "tactics/areas/waypoint.h"

namespace Morn::Tactics {

namespace {
// The first slot gets 0, the next 1; clearing or destroying slots gives no number back.
int32_t& waypointDecisionSlotId() {
  static int32_t counter = 0;
  return counter;
}
}  // namespace

WaypointDecisionSlot::WaypointDecisionSlot(const Character* character, Waypoint* waypoint, int32_t slotIdx)
    : UniqueSlotId(waypointDecisionSlotId()++),
      CorrespondingCharacter(character),
      CorrespondingWaypoint(waypoint),
      SlotIdx(slotIdx) {}

void WaypointDecisionSlot::clearSlot() {
  SelectedAction = nullptr;
  AutoDecisionFlag = false;
  Handeled = false;
  actionData_.clear();
}

DecisionData WaypointDecisionSlot::getActionMeta(const AWaypointAction* action) const {
  if (action == nullptr) return std::nullopt;
  for (const auto& c : actionData_)
    if (c.action.get() == action) return c.meta;
  return std::nullopt;
}

void WaypointDecisionSlot::setActionMeta(AWaypointAction* action, DecisionData meta) {
  if (action == nullptr) return;
  bool found = false;
  // Replacing in place avoids a second entry, which getActionMeta would not reach because it stops
  // at the first match.
  for (auto& c : actionData_)
    if (c.action.get() == action) {
      c.meta = meta;
      found = true;
      break;
    }
  if (!found) actionData_.push_back({engine::Ref<AWaypointAction>(action), meta});
  setChanged();
}

}  // namespace Morn::Tactics
