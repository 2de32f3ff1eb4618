/*
 * Keeps the waypoint field and the binding's data in step, in both directions.
 */
#include "tactics/selection/waypoint_root_binding.h"

namespace Morn::Tactics {

engine::Routine WaypointRootBinding::awakeEx() {
  co_yield WaitAll{Vt::Essentials::RootBinding<WaypointRef>::awakeEx()};
  // Publishes the preset waypoint once the base is awake; an empty one sets nothing.
  if (waypoint) setImmediate(waypoint);
}

void WaypointRootBinding::dataChanges(const WaypointRef& before, const WaypointRef& after) {
  Vt::Essentials::RootBinding<WaypointRef>::dataChanges(before, after);
  waypoint = after;
}

}  // namespace Morn::Tactics
