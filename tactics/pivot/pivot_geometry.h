// The maths of the aim handle: angles in degrees from straight up (+y), counter-clockwise
// positive, in -180..180; distances in aim units. Snapping keeps a value on a step inside a
// range; the handle's position snaps to angle and distance steps inside its ranges.
#pragma once
#include "engine/base/math/vec2.h"

namespace Morn::Tactics {

// Snaps |value| (clamped to the range) to the closest multiple of step, keeping the sign, then
// steps back inside the range; step 0 only clamps.
[[nodiscard]] float clampToNearestInRange(float value, float min, float max, float step);
// (-sin a, cos a).
[[nodiscard]] engine::Vec2 directionOfAngle(float degrees);

struct PivotRanges {
  float minDistance = 0.2f;
  float maxDistance = 1.0f;
  float minAngle = 0.0f;
  float maxAngle = 90.0f;
  int angleStepSize = 5;
  float distanceStepSize = 0.1f;
};

struct PivotPlacement {
  engine::Vec2 anchoredPosition;  // snapped, UI units
  engine::Vec2 rawPosition;       // clamped but unsnapped, UI units
  engine::Vec2 direction;         // unit direction of the snapped handle
  float distanceFract = 0.0f;     // 0 at minDistance, 1 at maxDistance
};

// Normalises the ranges in place (as the handle stores them back), then places a handle that
// stands at `anchored` (UI units, `scale` per aim unit).
[[nodiscard]] PivotPlacement placePivot(PivotRanges& ranges, engine::Vec2 anchored, float scale);

// The ranges as `Init` prepares them for an action's angle limits.
void initPivotRanges(PivotRanges& ranges, float minAngle, float maxAngle);

}  // namespace Morn::Tactics
