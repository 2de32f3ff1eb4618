#include "tactics/widgets/tactic_widget_types.h"

#include "engine/core/type_registry.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/trajectory/trajectory_calculator.h"
#include "tactics/trajectory/trajectory_data_root_binding.h"
#include "tactics/trajectory/trajectory_line_renderer_feeder.h"

void registerTacticWidgetTypes(engine::TypeRegistry& registry) {
  registry.add<Morn::Trajectory::TrajectoryDataRootBinding>();
  registry.add<Morn::Trajectory::TrajectoryCalculator>();
  registry.add<Morn::Trajectory::TrajectoryLineRendererFeeder>();
  registry.add<Morn::Tactics::MoveablePivot>();
}
