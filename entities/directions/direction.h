// The four directions shared by portals, waypoints and the humanoid sensors, and their unit
// vectors in the plane.
#pragma once
#include <cstdint>

#include "engine/base/enum.h"
#include "engine/base/math/vec2.h"

namespace Morn::Directions {

ENGINE_ENUM_TYPED(Direction, int32_t, (Left, 0), (Right, 1), (Up, 2), (Down, 3))

struct Morn_DirectionExtensions {
  // Unit vector of the direction; any value outside the enumeration gives the zero vector.
  [[nodiscard]] static engine::Vec2 getDirectionVector(Direction direction);
};

}  // namespace Morn::Directions
