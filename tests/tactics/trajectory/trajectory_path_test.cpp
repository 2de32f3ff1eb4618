/*
 * Checks the preview points computed for a throw, which start at the origin and are written into a
 * vector given by the caller. Zero gravity gives a straight line cut into equal segments. With
 * gravity the path is stepped until it reaches either the greatest length or the greatest number
 * of steps, so the tests set one limit far out of reach to examine the other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tactics/trajectory/trajectory_path.h"

namespace {

using engine::Vec2;
using namespace Morn::Trajectory;

constexpr float kDt = 0.02f;

float pathLength(const std::vector<Vec2>& points) {
  float l = 0;
  // Starts at the second point, so an empty path or a single point has length 0.
  for (std::size_t i = 1; i < points.size(); ++i) l += (points[i] - points[i - 1]).magnitude();
  return l;
}

TEST(TrajectoryPath, StraightPreviewSplitsTheLengthIntoSegments) {
  struct Case {
    int segments;
    Vec2 force;
    std::vector<Vec2> expected;
  };
  // The velocity sets the direction and not the length, which is the default of 20 units. The
  // velocity (3, 4) has speed 5 and ends at 20 * (0.6, 0.8) = (12, 16); four segments along (0,
  // -2) are 5 units each.
  const Case cases[] = {
      {1, {3, 4}, {{0, 0}, {12, 16}}},
      {4, {0, -2}, {{0, 0}, {0, -5}, {0, -10}, {0, -15}, {0, -20}}},
      // A zero launch velocity repeats the origin.
      {2, {0, 0}, {{0, 0}, {0, 0}, {0, 0}}},
      // Fewer than one segment counts as one.
      {0, {1, 0}, {{0, 0}, {20, 0}}},
  };
  for (const Case& c : cases) {
    TrajectoryPathSettings s;
    s.noGravTrajectorySegments = c.segments;
    s.skipStartPoints = 3;  // never applies to a straight preview
    std::vector<Vec2> points;
    computeTrajectoryPath(s, c.force, Vec2::zero(), kDt, points);
    ASSERT_EQ(points.size(), c.expected.size()) << "segments " << c.segments;
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-4f) << "segments " << c.segments << " point " << i;
      EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-4f) << "segments " << c.segments << " point " << i;
    }
  }
}

TEST(TrajectoryPath, CurvedPreviewFollowsTheSteppedClosedForm) {
  // Velocity first, then position: p_n = n v dt + g dt^2 n (n + 1) / 2.
  TrajectoryPathSettings s;
  // Fifty steps cover one second and some ten units, so the length limit cannot end this path and
  // the point count does.
  s.maxTrajectoryLength = 1000.0f;
  s.maxTrajectoryPoints = 50;
  const Vec2 v{6, 8}, g{0, -9.81f};
  std::vector<Vec2> points;
  computeTrajectoryPath(s, v, g, kDt, points);
  ASSERT_EQ(points.size(), 51u) << "at most MaxTrajectoryPoints + 1 points";
  EXPECT_TRUE(points[0].exactlyEquals(Vec2::zero()));
  for (int n = 1; n <= 50; ++n) {
    const float fn = static_cast<float>(n);
    // For n = 2 the height is 8 * 0.04 - 9.81 * 0.0004 * 3 = 0.308228, the same as two steps at
    // the speeds 7.8038 and 7.6076.
    const Vec2 expected = v * (fn * kDt) + g * (kDt * kDt * fn * (fn + 1) / 2);
    EXPECT_NEAR(points[n].x, expected.x, 1e-3f) << n;
    EXPECT_NEAR(points[n].y, expected.y, 1e-3f) << n;
  }
  // The first point already feels gravity.
  EXPECT_NEAR(points[1].y, (8 - 9.81f * kDt) * kDt, 1e-6f);
}

TEST(TrajectoryPath, CurvedPreviewEndsExactlyAtTheMaximumLength) {
  TrajectoryPathSettings s;  // 20 units, 512 steps
  std::vector<Vec2> points;
  computeTrajectoryPath(s, {10, 10}, {0, -9.81f}, kDt, points);
  ASSERT_GT(points.size(), 2u);
  ASSERT_LT(points.size(), 513u) << "the length, not the step count, ended it";
  EXPECT_NEAR(pathLength(points), 20.0f, 1e-3f);
  // The last step is shortened: the one before it was whole.
  const float last = (points.back() - points[points.size() - 2]).magnitude();
  const float before = (points[points.size() - 2] - points[points.size() - 3]).magnitude();
  // The path ends on the way down, where whole steps grow longer. A last step no longer than the
  // one before it must therefore have been cut.
  EXPECT_LE(last, before + 1e-4f);
}

TEST(TrajectoryPath, SkippedStartPointsKeepTheOriginAndNeverRunPastTheEnd) {
  TrajectoryPathSettings s;
  s.maxTrajectoryPoints = 5;
  s.maxTrajectoryLength = 1000.0f;
  std::vector<Vec2> full, skipped;
  computeTrajectoryPath(s, {1, 0}, {0, -1}, kDt, full);
  ASSERT_EQ(full.size(), 6u);

  s.skipStartPoints = 2;
  computeTrajectoryPath(s, {1, 0}, {0, -1}, kDt, skipped);
  // Of the indices 0 to 5 the skip removes 1 and 2, which leaves 0, 3, 4 and 5.
  ASSERT_EQ(skipped.size(), 4u);
  EXPECT_TRUE(skipped[0].exactlyEquals(Vec2::zero()));
  EXPECT_TRUE(skipped[1].exactlyEquals(full[3]));

  // More to skip than there is: everything after the origin goes, nothing more.
  s.skipStartPoints = 40;
  // The vector still holds the four points of the call before; they must be replaced, not added
  // to.
  computeTrajectoryPath(s, {1, 0}, {0, -1}, kDt, skipped);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_TRUE(skipped[0].exactlyEquals(Vec2::zero()));
}

TEST(TrajectoryPath, CapacityCoversEveryPreviewOfTheSettings) {
  const struct {
    // The cases let either form need the more room: 3 steps give at most 4 points while 10
    // segments give 11. The zeros try the lower end of both settings.
    int maxPoints, segments;
  } cases[] = {{512, 1}, {3, 10}, {0, 1}, {10, 0}};
  for (const auto& c : cases) {
    TrajectoryPathSettings s;
    s.maxTrajectoryPoints = c.maxPoints;
    s.noGravTrajectorySegments = c.segments;
    s.maxTrajectoryLength = 1e6f;
    std::vector<Vec2> points;
    points.reserve(trajectoryCapacityFor(s));
    // A reserve may grant more than was asked for, so the capacity actually obtained is the one to
    // compare with.
    const std::size_t cap = points.capacity();
    computeTrajectoryPath(s, {1, 1}, {0, -1}, kDt, points);
    EXPECT_LE(points.size(), trajectoryCapacityFor(s));
    // The straight preview reuses the same vector, so one reservation has to do for both forms.
    computeTrajectoryPath(s, {1, 1}, Vec2::zero(), kDt, points);
    EXPECT_LE(points.size(), trajectoryCapacityFor(s));
    EXPECT_EQ(points.capacity(), cap) << "no growth beyond the reserved room";
  }
}

}  // namespace
