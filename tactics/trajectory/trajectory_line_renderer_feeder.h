// Shows the calculator's points as the line renderer on the same object, placed at the data's
// origin. Its buffer holds the longest preview the settings allow, so a refresh never writes
// past it and never allocates.
#pragma once
#include <vector>

#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "tactics/trajectory/trajectory_calculator.h"

namespace Morn::Trajectory {

class TrajectoryLineRendererFeeder : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(TrajectoryLineRendererFeeder, "Morn.Trajectory.TrajectoryLineRendererFeeder",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  TrajectoryLineRendererFeeder() = default;
  TrajectoryLineRendererFeeder(const TrajectoryLineRendererFeeder& o)
      : Vt::Essentials::InitializationBehaviour<>(o),
        trajectoryCalculatorName(o.trajectoryCalculatorName),
        trajectoryDataBindingName(o.trajectoryDataBindingName) {}

  std::string trajectoryCalculatorName;
  std::string trajectoryDataBindingName;

  [[nodiscard]] const std::vector<engine::Vec3>& points() const { return points_; }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  engine::Ref<engine::LineRenderer> lineRenderer;
  std::vector<engine::Vec3> points_;
  engine::Ref<TrajectoryCalculator> trajectoryCalculator;
  Vt::Essentials::IBindingOf<TrajectoryData*>* trajectoryDataBinding = nullptr;
};

}  // namespace Morn::Trajectory
