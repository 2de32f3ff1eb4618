// The point of a collider nearest to a world point (the point itself when inside).
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/physics2d/collider_2d.h"

namespace Morn::Entities::Humanoid {

[[nodiscard]] engine::Vec2 closestPointOnCollider(const engine::Collider2D& collider, engine::Vec2 point);

}  // namespace Morn::Entities::Humanoid
