/*
 * Builds the preview either as evenly spaced points on a straight line or by stepping velocity and
 * position until a length or step limit is met. The capacity function covers both cases, so a
 * caller can reserve once, and it shares the segment clamp with the straight case so that the two
 * agree.
 */
#include "tactics/trajectory/trajectory_path.h"

#include <algorithm>

namespace Morn::Trajectory {

namespace {
int segmentsOf(const TrajectoryPathSettings& s) { return std::max(1, s.noGravTrajectorySegments); }
}  // namespace

std::size_t trajectoryCapacityFor(const TrajectoryPathSettings& settings) {
  // The extra one is the origin. The default settings give max(513, 2) = 513.
  const std::size_t curved = static_cast<std::size_t>(std::max(0, settings.maxTrajectoryPoints)) + 1;
  const std::size_t straight = static_cast<std::size_t>(segmentsOf(settings)) + 1;
  return std::max(curved, straight);
}

void computeTrajectoryPath(const TrajectoryPathSettings& settings, engine::Vec2 force, engine::Vec2 gravity, float dt,
                           std::vector<engine::Vec2>& points) {
  points.clear();
  points.push_back(engine::Vec2::zero());
  engine::Vec2 v = force;

  if (gravity.sqrMagnitude() < 1e-10f) {
    // Length 20 in 4 segments puts points at 5, 10, 15 and 20 along the direction. This case
    // returns before the skip below, so skipStartPoints does not affect it.
    const int segments = segmentsOf(settings);
    const engine::Vec2 d = v.normalized();
    const float segmentLength = settings.noGravTrajectoryLength / static_cast<float>(segments);
    for (int i = 1; i <= segments; ++i) points.push_back(d * (segmentLength * static_cast<float>(i)));
    return;
  }

  engine::Vec2 p = engine::Vec2::zero();
  float travelled = 0.0f;
  const float maxLength = std::max(0.0f, settings.maxTrajectoryLength);
  for (int i = 0; i < settings.maxTrajectoryPoints; ++i) {
    v += gravity * dt;
    engine::Vec2 s = v * dt;
    const float len = s.magnitude();
    if (travelled + len > maxLength) {
      s = s.normalized() * (maxLength - travelled);
      // Set to the limit itself rather than summed, so rounding cannot keep the loop from ending.
      // With a limit of 20, 19.9 travelled and a step of 0.3, the step is cut to 0.1.
      travelled = maxLength;
    } else {
      travelled += len;
    }
    p += s;
    points.push_back(p);
    if (travelled >= maxLength) break;
  }

  // The origin stays first; never more than the points after it.
  if (points.size() >= 2 && settings.skipStartPoints > 0) {
    // Of points 0, 1, 2, 3 a skip of 2 leaves 0 and 3; a skip of 9 is capped at 3 and leaves the
    // origin alone.
    const std::size_t skip = std::min(static_cast<std::size_t>(settings.skipStartPoints), points.size() - 1);
    points.erase(points.begin() + 1, points.begin() + 1 + static_cast<std::ptrdiff_t>(skip));
  }
}

}  // namespace Morn::Trajectory
