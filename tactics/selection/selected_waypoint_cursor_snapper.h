// Keeps the construction cursor on the selected waypoint in the tactic states: while active it
// always snaps there and selects no element, so lower-priority snappers are not asked.
#pragma once
#include <string>
#include <vector>

#include "framework/states/layer_state.h"
#include "input/cursor/cursor_position_snapper.h"
#include "tactics/selection/waypoint_root_binding.h"

namespace Morn::Tactics {

class SelectedWaypointCursorSnapper : public Vt::GameSDK::Cursor::ACursorSnapper {
  ENGINE_TYPE(SelectedWaypointCursorSnapper, "Morn.Tactics.SelectedWaypointCursorSnapper",
              Vt::GameSDK::Cursor::ACursorSnapper)

 public:
  SelectedWaypointCursorSnapper() = default;
  SelectedWaypointCursorSnapper(const SelectedWaypointCursorSnapper& o)
      : ACursorSnapper(o), activeInLayerStates(o.activeInLayerStates), selectedWaypointBindingName(o.selectedWaypointBindingName) {}

  std::vector<Vt::Essentials::LayerState> activeInLayerStates;
  std::string selectedWaypointBindingName;

  [[nodiscard]] bool Active() override;
  bool TrySnapToElement(const engine::Camera& viewCamera, engine::Vec2 cursorPosition_SS, engine::Vec2 cursorPosition_PS,
                        float selectionRadius_SS, engine::Vec2& snappedPosition_PS,
                        Vt::GameSDK::ISelectableElement*& selectableElement_optional) override;

 protected:
  engine::Routine awakeEx() override;

 private:
  engine::Ref<Vt::Essentials::RootBinding<WaypointRef>> selectedWaypointBinding;
};

}  // namespace Morn::Tactics
