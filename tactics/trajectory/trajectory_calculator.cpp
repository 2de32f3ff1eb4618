/*
 * Bridges the bound launch data and the path maths. A service change leads to Recalculate, which
 * refills one reused vector from the data's force and gravity and then calls setChanged so that
 * dependants can read the new points. The data's origin is left out, so moving it alone yields the
 * same points.
 */
#include "tactics/trajectory/trajectory_calculator.h"

#include "simulation/stepper/physics_stepper.h"

namespace Morn::Trajectory {

TrajectoryPathSettings TrajectoryCalculator::settings() const {
  return {noGravTrajectoryLength, noGravTrajectorySegments, maxTrajectoryLength, skipStartPoints, _maxTrajectoryPoints};
}

engine::Routine TrajectoryCalculator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(trajectoryDataRootBinding, trajectoryDataRootBindingName, false, true, true)};
  // Room for the longest preview up front: a recalculation then never allocates.
  TrajectoryPoints_.reserve(capacity());
}

void TrajectoryCalculator::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (trajectoryDataRootBinding != nullptr && trajectoryDataRootBinding->isBound()) Recalculate();
}

// Null data returns before anything is touched: the previous points stay and no change is
// announced.
void TrajectoryCalculator::Recalculate() {
  TrajectoryData* data = trajectoryDataRootBinding != nullptr ? trajectoryDataRootBinding->data() : nullptr;
  if (data == nullptr) return;
  computeTrajectoryPath(settings(), data->Force, data->Gravity, Vt::GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime(),
                        TrajectoryPoints_);
  setChanged();
}

}  // namespace Morn::Trajectory
