// Turns the bound aim preview data into the preview's points whenever the data changes (never
// per frame), then announces its own change to the line feeder.
#pragma once
#include <vector>

#include "engine/base/math/vec2.h"
#include "framework/bindings/root_binding.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "tactics/trajectory/trajectory_data.h"
#include "tactics/trajectory/trajectory_path.h"

namespace Morn::Trajectory {

class TrajectoryCalculator : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(TrajectoryCalculator, "Morn.Trajectory.TrajectoryCalculator", Vt::Essentials::InitializationBehaviour<>)

 public:
  TrajectoryCalculator() = default;
  TrajectoryCalculator(const TrajectoryCalculator& o)
      : Vt::Essentials::InitializationBehaviour<>(o),
        noGravTrajectoryLength(o.noGravTrajectoryLength),
        noGravTrajectorySegments(o.noGravTrajectorySegments),
        maxTrajectoryLength(o.maxTrajectoryLength),
        skipStartPoints(o.skipStartPoints),
        _maxTrajectoryPoints(o._maxTrajectoryPoints),
        trajectoryDataRootBindingName(o.trajectoryDataRootBindingName) {}

  float noGravTrajectoryLength = 20.0f;
  int noGravTrajectorySegments = 1;
  float maxTrajectoryLength = 20.0f;
  int skipStartPoints = 0;
  int _maxTrajectoryPoints = 512;
  std::string trajectoryDataRootBindingName;

  [[nodiscard]] int MaxTrajectoryPoints() const { return _maxTrajectoryPoints; }
  // Relative to the data's origin; the first is (0, 0) once computed.
  [[nodiscard]] const std::vector<engine::Vec2>& TrajectoryPoints() const { return TrajectoryPoints_; }
  [[nodiscard]] TrajectoryPathSettings settings() const;
  // The most points a preview of the current settings can hold.
  [[nodiscard]] std::size_t capacity() const { return trajectoryCapacityFor(settings()); }

  void Recalculate();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  Vt::Essentials::RootBinding<TrajectoryData*>* trajectoryDataRootBinding = nullptr;
  std::vector<engine::Vec2> TrajectoryPoints_;
};

}  // namespace Morn::Trajectory
