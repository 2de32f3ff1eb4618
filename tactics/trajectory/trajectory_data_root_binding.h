// The scene's binding of the aim preview data; optionally owns and binds a fresh data object
// at the end of its start-up.
#pragma once
#include <memory>

#include "framework/bindings/root_binding.h"
#include "tactics/trajectory/trajectory_data.h"

namespace Morn::Trajectory {

class TrajectoryDataRootBinding : public Vt::Essentials::RootBinding<TrajectoryData*> {
  ENGINE_TYPE(TrajectoryDataRootBinding, "Morn.Trajectory.TrajectoryDataRootBinding",
              Vt::Essentials::RootBinding<TrajectoryData*>)

 public:
  TrajectoryDataRootBinding() = default;
  TrajectoryDataRootBinding(const TrajectoryDataRootBinding& o)
      : Vt::Essentials::RootBinding<TrajectoryData*>(o), bindNewDataOnAwake(o.bindNewDataOnAwake) {}

  bool bindNewDataOnAwake = false;

 protected:
  engine::Routine awakeEx() override;

 private:
  std::unique_ptr<TrajectoryData> owned_;
};

}  // namespace Morn::Trajectory
