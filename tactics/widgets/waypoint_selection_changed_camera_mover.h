// Pans the construction camera in the tactic states so that the selected waypoint lies inside
// a border rectangle of the view; a waypoint already inside leaves the camera where it is.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/layer_state_transition.h"
#include "framework/ui/visibility/binding_visibilities.h"
#include "tactics/selection/waypoint_root_binding.h"

namespace Vt::Essentials {
class StateManager;
}
namespace Vt::GameSDK::CameraMovement2D {
class CameraMover;
}
class SmoothCameraPan;

namespace Morn::Tactics {

class WaypointSelectionChangedCameraMover : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(WaypointSelectionChangedCameraMover, "Morn.Tactics.WaypointSelectionChangedCameraMover",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  WaypointSelectionChangedCameraMover() = default;
  WaypointSelectionChangedCameraMover(const WaypointSelectionChangedCameraMover& o)
      : InitializationBehaviour<>(o),
        borderTop(o.borderTop),
        borderBottom(o.borderBottom),
        _borderLeft(o._borderLeft),
        _borderRight(o._borderRight),
        panDuration(o.panDuration),
        activeStates(o.activeStates),
        waypointRootBindingName(o.waypointRootBindingName) {}

  float borderTop = 0.2f;
  float borderBottom = 0.2f;
  float _borderLeft = 0.2f;
  float _borderRight = 0.2f;
  float panDuration = 0.2f;
  std::vector<Vt::Essentials::LayerState> activeStates;
  std::string waypointRootBindingName;

  // The side margins as fractions of the view width (divided by the view's aspect).
  [[nodiscard]] float BorderLeft() const;
  [[nodiscard]] float BorderRight() const;

  void WaypointSelectionChanged(const Waypoint* waypoint);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void onLayerStateChanged(const Vt::Essentials::LayerStateTransition& transition);
  [[nodiscard]] float aspect() const;

  engine::Ref<::SmoothCameraPan> smoothCameraPan;
  engine::Ref<Vt::Essentials::StateManager> stateManager;
  engine::Ref<Vt::Essentials::RootBinding<WaypointRef>> waypointRootBinding;
  engine::Ref<Vt::GameSDK::CameraMovement2D::CameraMover> cameraMover;
  bool subscribed_ = false;
};

// Shown on a waypoint marker while its waypoint is the selected one.
class WaypointSelectedVisibility : public Vt::Essentials::BindingMatchVisibility<WaypointRef> {
  ENGINE_TYPE(WaypointSelectedVisibility, "Morn.Tactics.WaypointSelectedVisibility",
              Vt::Essentials::BindingMatchVisibility<WaypointRef>)
};

}  // namespace Morn::Tactics
