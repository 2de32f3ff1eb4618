/*
 * Offers the selected waypoint's position as the cursor's snap target while one of the configured
 * states is set. Both steps read the same binding, found by name on awake.
 */
#include "tactics/selection/selected_waypoint_cursor_snapper.h"

#include "engine/core/scene_object.h"
#include "framework/states/state_manager.h"

namespace Morn::Tactics {

engine::Routine SelectedWaypointCursorSnapper::awakeEx() {
  co_yield WaitAll{ACursorSnapper::awakeEx(),
                   getService(selectedWaypointBinding, selectedWaypointBindingName, false, true, false)};
}

bool SelectedWaypointCursorSnapper::Active() {
  // A destroyed waypoint reads as none: the cursor is not pulled to the origin.
  if (!selectedWaypointBinding || !selectedWaypointBinding->isBound() || !selectedWaypointBinding->data() ||
      !stateManager)
    return false;
  // One set state is enough; an empty list keeps the snapper inactive.
  for (const auto& s : activeInLayerStates)
    if (stateManager->isSet(s)) return true;
  return false;
}

bool SelectedWaypointCursorSnapper::TrySnapToElement(const engine::Camera&, engine::Vec2, engine::Vec2, float,
                                                     engine::Vec2& snappedPosition_PS,
                                                     Vt::GameSDK::ISelectableElement*& selectableElement_optional) {
  // Cleared first, so the caller gets no element on failure either.
  selectableElement_optional = nullptr;
  // Checked again here, so the method does not depend on Active() having been called; on failure
  // snappedPosition_PS stays untouched.
  const Waypoint* w = selectedWaypointBinding ? selectedWaypointBinding->data().get() : nullptr;
  if (w == nullptr) return false;
  const engine::Vec3 p = w->transform().position();
  snappedPosition_PS = {p.x, p.y};
  return true;
}

}  // namespace Morn::Tactics
