/*
 * Computes where the aim handle may stand. Positions are divided by the scale into aim units,
 * split into angle and distance, limited to the ranges, snapped to steps and put together again.
 * placePivot returns the snapped place along with an unsnapped one for the caller to continue
 * from, and both it and initPivotRanges write corrected limits back into the ranges.
 */
#include "tactics/pivot/pivot_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "utils/number_extensions.h"

namespace Morn::Tactics {

namespace {
using Vt::Essentials::ExtensionMethods::ROUNDING;
using Vt::Essentials::ExtensionMethods::toNearestMultiple;

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

float snapClamped(float value, float min, float max, float step, bool wholeStep) {
  if (step == 0.0f) return std::clamp(value, min, max);
  const float sign = value < 0.0f ? -1.0f : 1.0f;
  const float a = std::fabs(std::clamp(value, min, max));
  float r = sign * (wholeStep ? toNearestMultiple(a, static_cast<int>(step), ROUNDING::CLOSEST)
                              : toNearestMultiple(a, step, ROUNDING::CLOSEST));
  // Rounding can leave the range: 12 in 12 to 40 with step 10 rounds to 10, and one step up gives
  // 20.
  if (r < min) r += step;
  if (r > max) r -= step;
  return r;
}

float snapAngle(float value, float min, float max, int step) {
  return snapClamped(value, min, max, static_cast<float>(step), true);
}

// Signed angle from straight up to d, counter-clockwise positive.
float angleFromUp(engine::Vec2 d) { return std::atan2(-d.x, d.y) / kDegToRad; }
}  // namespace

float clampToNearestInRange(float value, float min, float max, float step) {
  // Whole steps (the angle steps) snap exactly; others go through hundredths.
  const bool whole = std::floor(step) == step;
  return snapClamped(value, min, max, step, whole);
}

// The inverse of angleFromUp: 0 is up and 90 is (-1, 0), so left.
engine::Vec2 directionOfAngle(float degrees) {
  const float r = degrees * kDegToRad;
  return {-std::sin(r), std::cos(r)};
}

void initPivotRanges(PivotRanges& r, float minAngle, float maxAngle) {
  r.minAngle = snapAngle(minAngle, -180.0f, 180.0f - static_cast<float>(r.angleStepSize), r.angleStepSize);
  r.maxAngle = snapAngle(maxAngle, minAngle + static_cast<float>(r.angleStepSize), 180.0f, r.angleStepSize);
  // The two distances must start at least one step apart, as std::clamp needs a lower bound no
  // higher than the upper one.
  r.minDistance = snapClamped(r.minDistance, r.minDistance, r.maxDistance - r.distanceStepSize, r.distanceStepSize, false);
  r.maxDistance = snapClamped(r.maxDistance, r.minDistance + r.distanceStepSize, r.maxDistance, r.distanceStepSize, false);
}

PivotPlacement placePivot(PivotRanges& r, engine::Vec2 anchored, float scale) {
  const float s = scale != 0.0f ? scale : 1.0f;
  engine::Vec2 v = anchored / s;

  r.minDistance = std::max(r.minDistance, 0.0f);
  r.maxDistance = std::max(r.maxDistance, r.minDistance);
  r.minAngle = snapAngle(r.minAngle, -180.0f, 180.0f - static_cast<float>(r.angleStepSize), r.angleStepSize);
  r.maxAngle = snapAngle(r.maxAngle, r.minAngle + static_cast<float>(r.angleStepSize), 180.0f, r.angleStepSize);

  engine::Vec2 d = v.normalized();
  // A handle at the centre has no direction, so it counts as pointing up.
  if (d.sqrMagnitude() == 0.0f) d = engine::Vec2::up();

  float m = snapClamped(v.magnitude(), r.minDistance, r.maxDistance, r.distanceStepSize, false);
  // Happens when the range holds no step: 1.15 in 1.1 to 1.2 with step 0.5 ends at 1.0, so the
  // minimum is taken.
  if (m < r.minDistance) {
    v = d * r.minDistance;
    m = v.magnitude();
  }
  if (v.magnitude() > r.maxDistance) {
    v = d * r.maxDistance;
    m = v.magnitude();
  }

  float a = angleFromUp(d);
  if (a < r.minAngle || a > r.maxAngle) {
    // The side of the range's middle decides which end the handle goes to.
    const engine::Vec2 w = directionOfAngle(90.0f + (r.minAngle + r.maxAngle) / 2.0f);
    // Compares sides, not numbers: with 0 to 60, -170 goes to 60, which is 130 degrees away, and
    // not to 0, 170 away.
    a = engine::dot(d, w) > 0.0f ? r.maxAngle : r.minAngle;
  }

  PivotPlacement out;
  out.rawPosition = directionOfAngle(std::clamp(a, r.minAngle, r.maxAngle)) *
                    (std::clamp(v.magnitude(), r.minDistance, r.maxDistance) * s);
  const float snapped = snapAngle(a, r.minAngle, r.maxAngle, r.angleStepSize);
  const engine::Vec2 p = directionOfAngle(snapped) * (m * s);
  out.direction = p.normalized();
  // Equal limits would divide by zero; otherwise 2.5 in 1 to 3 gives 0.75.
  out.distanceFract =
      r.maxDistance == r.minDistance ? 0.0f : std::clamp((m - r.minDistance) / (r.maxDistance - r.minDistance), 0.0f, 1.0f);
  out.anchoredPosition = p;
  return out;
}

}  // namespace Morn::Tactics
