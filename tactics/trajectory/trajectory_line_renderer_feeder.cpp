/*
 * Moves the calculator's relative points into world space and hands them to the line renderer.
 * Start-up resolves the calculator, the data binding and the renderer and reserves both buffers;
 * later service changes rebuild the whole line from the current points and origin.
 */
#include "tactics/trajectory/trajectory_line_renderer_feeder.h"

#include "engine/core/scene_object.h"

namespace Morn::Trajectory {

engine::Routine TrajectoryLineRendererFeeder::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(trajectoryCalculator, trajectoryCalculatorName, false, true, true),
                   getService(trajectoryDataBinding, trajectoryDataBindingName, false, true, false)};
  lineRenderer = sceneObject().getComponent<engine::LineRenderer>();
  // Asked for after the wait above, because the calculator's reference is filled in there; without
  // one nothing is reserved.
  const std::size_t capacity = trajectoryCalculator ? trajectoryCalculator->capacity() : 0;
  points_.reserve(capacity);
  if (lineRenderer) lineRenderer->positions.reserve(capacity);
}

void TrajectoryLineRendererFeeder::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (trajectoryDataBinding == nullptr || !trajectoryDataBinding->isBound() || !trajectoryCalculator) return;
  const TrajectoryData* data = trajectoryDataBinding->data();
  if (data == nullptr) return;
  const auto& source = trajectoryCalculator->TrajectoryPoints();
  // Sized to the points it is given: a settings change after start-up may need one growth.
  points_.resize(source.size());
  // With an origin of (3, 1, 0) the point (2, 0.5) lands at (5, 1.5, 0); depth comes from the
  // origin alone.
  for (std::size_t i = 0; i < source.size(); ++i)
    points_[i] = data->Origin + engine::Vec3(source[i].x, source[i].y, 0.0f);
  if (lineRenderer) lineRenderer->positions.assign(points_.begin(), points_.end());
}

}  // namespace Morn::Trajectory
