// The point of a built collider nearest to a world point (the point itself when inside).
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/physics2d/collider_2d.h"

namespace Morn::Entities::Explosives {

// Falls back to the collider's body position when it has no fixtures.
[[nodiscard]] engine::Vec2 colliderClosestPoint(const engine::Collider2D& collider, engine::Vec2 point);

}  // namespace Morn::Entities::Explosives
