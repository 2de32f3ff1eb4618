/*
 * Waits for the base binding's start-up, then, if asked to, binds a data object it owns, which is
 * created once and reused.
 */
#include "tactics/trajectory/trajectory_data_root_binding.h"

namespace Morn::Trajectory {

engine::Routine TrajectoryDataRootBinding::awakeEx() {
  co_yield WaitAll{Vt::Essentials::RootBinding<TrajectoryData*>::awakeEx()};
  if (bindNewDataOnAwake) {
    if (!owned_) owned_ = std::make_unique<TrajectoryData>();
    setImmediate(owned_.get());
  }
}

}  // namespace Morn::Trajectory
