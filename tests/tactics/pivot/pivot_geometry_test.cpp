/*
 * Checks the arithmetic that turns a dragged point into a handle placement. An angle and a
 * distance are taken from the point, clamped and snapped to their steps, then returned as a
 * direction, an anchored position and a fraction of the distance range. The unsnapped but clamped
 * point is returned beside them. The ranges are passed by reference and are themselves corrected
 * on the way.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tactics/pivot/pivot_geometry.h"

namespace {

using engine::Vec2;
using namespace Morn::Tactics;

// Units per distance of 1, so the default range 0.2 to 1 covers 50 to 250 units.
constexpr float kScale = 250.0f;

Vec2 at(float degrees, float distance) { return directionOfAngle(degrees) * (distance * kScale); }
float angleOf(Vec2 d) { return std::atan2(-d.x, d.y) * 180.0f / 3.14159265f; }

TEST(PivotGeometry, ClampToNearestInRangeSnapsInsideTheRange) {
  // Values go to the nearest step, 47 to 45 and 48 to 50, and stay inside the limits, so 200 ends
  // at 175. A step of 0 only clamps. In the last case 12 rounds to 10, below 11; one step up gives
  // 15, above 14; one step back gives 10, outside the range.
  const struct {
    float value, min, max, step, expected;
  } cases[] = {
      {47, 0, 90, 5, 45},   {48, 0, 90, 5, 50},    {-47, -90, 0, 5, -45}, {200, -180, 175, 5, 175},
      {0.64f, 0.2f, 1, 0.1f, 0.6f}, {0.05f, 0.2f, 1, 0.1f, 0.2f}, {3, 0, 2, 0, 2},
      // A range narrower than its step: one step up, then one back down.
      {12, 11, 14, 5, 10},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(clampToNearestInRange(c.value, c.min, c.max, c.step), c.expected, 1e-5f)
        << c.value << " in " << c.min << ".." << c.max << " step " << c.step;
}

TEST(PivotGeometry, DragSnapsToAngleAndDistanceSteps) {
  PivotRanges r;  // 0..90 degrees, 0.2..1, steps 5 and 0.1
  const PivotPlacement p = placePivot(r, at(47, 0.64f), kScale);
  EXPECT_NEAR(angleOf(p.direction), 45.0f, 1e-3f);
  EXPECT_NEAR(p.anchoredPosition.magnitude(), 0.6f * kScale, 1e-3f);
  EXPECT_NEAR(p.distanceFract, 0.5f, 1e-5f);
  // The raw position keeps the unsnapped (but clamped) place.
  EXPECT_NEAR(angleOf(p.rawPosition), 47.0f, 1e-3f);
  EXPECT_NEAR(p.rawPosition.magnitude(), 0.64f * kScale, 1e-2f);
}

TEST(PivotGeometry, ExcludedSectorGoesToTheEndOnTheSameSideOfTheMiddle) {
  // The middle of 0..90 is 45. A drag to 170 lies 125 degrees above it and goes to 90; one to -100
  // lies 145 below it and goes to 0.
  const struct {
    float dragAngle, expected;
  } cases[] = {
      {100, 90}, {170, 90}, {-10, 0}, {-100, 0},
      // Exactly opposite the middle (45): the smallest angle.
      {-135, 0},
  };
  for (const auto& c : cases) {
    // Made anew for each case because placePivot writes to the ranges it is given.
    PivotRanges r;
    const PivotPlacement p = placePivot(r, at(c.dragAngle, 0.5f), kScale);
    EXPECT_NEAR(angleOf(p.direction), c.expected, 1e-3f) << "dragged to " << c.dragAngle;
  }
}

TEST(PivotGeometry, CentreAndFarDragsStayInTheDistanceRange) {
  PivotRanges r;
  // A zero vector has no direction of its own; the result is angle 0 at the smallest distance.
  PivotPlacement p = placePivot(r, Vec2::zero(), kScale);
  EXPECT_NEAR(p.direction.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.direction.y, 1.0f, 1e-6f) << "straight up";
  EXPECT_NEAR(p.anchoredPosition.magnitude(), 0.2f * kScale, 1e-3f);
  EXPECT_EQ(p.distanceFract, 0.0f);

  p = placePivot(r, at(30, 3.0f), kScale);
  EXPECT_NEAR(p.anchoredPosition.magnitude(), 1.0f * kScale, 1e-3f);
  EXPECT_NEAR(p.rawPosition.magnitude(), 1.0f * kScale, 1e-3f);
  EXPECT_EQ(p.distanceFract, 1.0f);

  // Equal limits leave no span to divide by, so the fraction is 0.
  r.minDistance = r.maxDistance = 0.5f;
  p = placePivot(r, at(30, 0.7f), kScale);
  EXPECT_EQ(p.distanceFract, 0.0f) << "an empty distance range";
}

TEST(PivotGeometry, RangesAreNormalisedAndStoredBack) {
  PivotRanges r;
  r.minDistance = -1.0f;
  r.maxDistance = -2.0f;
  // 33 snaps to 35. 31 snaps to 30, below that, so the upper limit is raised to 35 + 5 = 40.
  r.minAngle = 33.0f;
  r.maxAngle = 31.0f;
  (void)placePivot(r, at(40, 0.5f), kScale);
  EXPECT_EQ(r.minDistance, 0.0f);
  EXPECT_EQ(r.maxDistance, 0.0f);
  EXPECT_EQ(r.minAngle, 35.0f);
  EXPECT_EQ(r.maxAngle, 40.0f) << "at least one step above the smallest angle";

  PivotRanges init;
  // Only the angles are passed in, and they snap to the step; the distance limits keep their
  // defaults.
  initPivotRanges(init, -47, 12);
  EXPECT_EQ(init.minAngle, -45.0f);
  EXPECT_EQ(init.maxAngle, 10.0f);
  EXPECT_NEAR(init.minDistance, 0.2f, 1e-6f);
  EXPECT_NEAR(init.maxDistance, 1.0f, 1e-6f);
}

}  // namespace
