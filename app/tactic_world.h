// The tactic mode in the level's world: the camera pans to the selected waypoint, the
// construction cursor snaps to it, every waypoint gets a marker that selects it (drawn on a world
// canvas through the level camera, so mouse and touch hit it where it lies), and the selected
// slot's action becomes the cursor's selected element, which registers the actions' delegator.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state_transition.h"
#include "framework/states/state_manager.h"
#include "input/cursor/cursor_position_snapper.h"
#include "tactics/selection/waypoint_root_binding.h"

namespace engine {
class SceneBuilder;
class TypeRegistry;
}  // namespace engine

namespace Vt::GameSDK {
struct ConstructionView;
}

namespace app {

struct SceneFrame;

// The cursor snapper is asked only when the cursor moves; entering or leaving the tactic state
// and picking another waypoint ask it again, so the cursor lands on the waypoint (and is let go
// again) without waiting for a move.
class TacticCursorRefresh : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(TacticCursorRefresh, "App.TacticCursorRefresh", Vt::Essentials::InitializationBehaviour<>)

 public:
  TacticCursorRefresh() = default;
  TacticCursorRefresh(const TacticCursorRefresh& o)
      : InitializationBehaviour<>(o), selectedWaypointBindingName(o.selectedWaypointBindingName) {}

  std::string selectedWaypointBindingName;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void onLayerStateChanged(const Vt::Essentials::LayerStateTransition& t);
  void refresh();

  engine::Ref<Vt::GameSDK::Cursor::CursorPositionSnapper> snapper_;
  engine::Ref<Vt::Essentials::StateManager> states_;
  engine::Ref<Vt::Essentials::RootBinding<Morn::Tactics::WaypointRef>> selectedWaypoint_;
  bool subscribed_ = false;
};

// Once the level file is read: one marker per active waypoint of the level, cloned from
// `markerTemplate` below `markersParent`, holding its waypoint and laid over it.
class TacticWaypointMarkers : public engine::HostBehaviour {
  ENGINE_TYPE(TacticWaypointMarkers, "App.TacticWaypointMarkers", engine::HostBehaviour)

 public:
  TacticWaypointMarkers() = default;
  TacticWaypointMarkers(const TacticWaypointMarkers& o)
      : engine::HostBehaviour(o), markerTemplate(o.markerTemplate), markersParent(o.markersParent) {}

  engine::Ref<engine::SceneObject> markerTemplate;
  engine::Ref<engine::SceneObject> markersParent;

  [[nodiscard]] int markersShown() const { return shown_; }
  // Drops the markers and makes them anew for the read level.
  void rebuild();

 protected:
  void onEnable() override;

 private:
  int shown_ = 0;
};

void registerTacticWorldTypes(engine::TypeRegistry& types);
// Adds the camera pan, the cursor snap, the waypoint markers and the element selection for the
// tactic state; `services` is the tactic mode's service object.
void buildTacticWorld(engine::SceneBuilder& b, const SceneFrame& frame, engine::SceneObject& services,
                      const Vt::GameSDK::ConstructionView& view);

}  // namespace app
