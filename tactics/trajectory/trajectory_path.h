// The preview path of a launch, as plain maths: points relative to the launch point, stepped
// with the simulation's fixed time step. Writes into a caller's vector whose capacity it never
// exceeds when that capacity is at least `capacityFor(settings)`.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/math/vec2.h"

namespace Morn::Trajectory {

struct TrajectoryPathSettings {
  float noGravTrajectoryLength = 20.0f;
  int noGravTrajectorySegments = 1;  // at least 1
  float maxTrajectoryLength = 20.0f;
  int skipStartPoints = 0;
  int maxTrajectoryPoints = 512;
};

// The most points a path of these settings can hold (origin included).
[[nodiscard]] std::size_t trajectoryCapacityFor(const TrajectoryPathSettings& settings);

// Replaces `points` with the path; the first point is always (0, 0). Zero gravity (squared
// length below 1e-10) gives a straight line of the configured length and segments; otherwise
// the velocity gains g x dt before each position step, and the path ends at
// `maxTrajectoryLength` (the last step shortened) or after `maxTrajectoryPoints` steps.
void computeTrajectoryPath(const TrajectoryPathSettings& settings, engine::Vec2 force, engine::Vec2 gravity, float dt,
                           std::vector<engine::Vec2>& points);

}  // namespace Morn::Trajectory
