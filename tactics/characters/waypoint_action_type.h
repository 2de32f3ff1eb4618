// The kinds of action a survivor can take at a waypoint; the values are stored in saved
// decisions and level files, so they never change.
#pragma once
#include <cstdint>

namespace Morn::Tactics {

enum class WaypointActionType : int32_t {
  Move = 1,
  Throw_Grenade = 2,
  Shoot_Crossbow = 3,
  Throw_Radio = 7,
  Shoot_Bow = 8,
  Operate = 20,
};

}  // namespace Morn::Tactics
