/*
 * Moves the camera when the selected waypoint changes or when one of the layers named in the
 * active states changes. Both triggers end in the same method, which checks the state, works out a
 * target and hands it to the smooth pan. The services are fetched in the start-up routine, and a
 * missing one turns the move into a no-op.
 */
#include "tactics/widgets/waypoint_selection_changed_camera_mover.h"

#include "engine/base/math/rect.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "framework/states/state_manager.h"
#include "input/camera/camera_mover.h"
#include "input/camera/camera_position.h"
#include "input/camera/smooth_camera_pan.h"
#include "input/plane/construction_plane.h"

namespace Morn::Tactics {


engine::Routine WaypointSelectionChangedCameraMover::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(smoothCameraPan, {}, false, true, false),
                   getService(stateManager, {}, false, true, false),
                   getService(waypointRootBinding, waypointRootBindingName, false, true, true),
                   getService(cameraMover, {}, false, true, false)};
}

void WaypointSelectionChangedCameraMover::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // The flag keeps a repeated enable from subscribing twice, and lets disable remove only a
  // subscription that was made.
  if (stateManager && !subscribed_) {
    stateManager->subscribeLayerStateChanged<&WaypointSelectionChangedCameraMover::onLayerStateChanged>(this);
    subscribed_ = true;
  }
}

void WaypointSelectionChangedCameraMover::onDisableEx() {
  if (stateManager && subscribed_)
    stateManager->unsubscribeLayerStateChanged<&WaypointSelectionChangedCameraMover::onLayerStateChanged>(this);
  subscribed_ = false;
  InitializationBehaviour<>::onDisableEx();
}

void WaypointSelectionChangedCameraMover::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  WaypointSelectionChanged(waypointRootBinding ? waypointRootBinding->data().get() : nullptr);
}

// Only the layer is compared here, so leaving an active state gets this far too; the isSet check
// in WaypointSelectionChanged then decides. Returning at the first match avoids a second pan when
// several active states share a layer.
void WaypointSelectionChangedCameraMover::onLayerStateChanged(const Vt::Essentials::LayerStateTransition& transition) {
  for (const auto& s : activeStates)
    if (s.Layer == transition.Layer) {
      WaypointSelectionChanged(waypointRootBinding ? waypointRootBinding->data().get() : nullptr);
      return;
    }
}

float WaypointSelectionChangedCameraMover::aspect() const {
  const engine::Camera* c = cameraMover ? cameraMover->ViewCamera() : nullptr;
  const float a = c != nullptr ? c->aspect() : 1.0f;
  // Both side margins divide by this value, so a zero or negative aspect is replaced by 1.
  return a > 0.0f ? a : 1.0f;
}

// With the default 0.2 and an aspect of 2, the margin is 0.1 of the width.
float WaypointSelectionChangedCameraMover::BorderLeft() const { return _borderLeft / aspect(); }
float WaypointSelectionChangedCameraMover::BorderRight() const { return _borderRight / aspect(); }

void WaypointSelectionChangedCameraMover::WaypointSelectionChanged(const Waypoint* waypoint) {
  if (waypoint == nullptr || !stateManager || !cameraMover || !smoothCameraPan) return;
  bool active = false;
  // One set state is enough; an empty list means the camera never pans.
  for (const auto& s : activeStates) active = active || stateManager->isSet(s);
  if (!active) return;
  const engine::Camera* view = cameraMover->ViewCamera();
  if (view == nullptr) return;

  const engine::Vec3 p = waypoint->transform().position();
  // The rectangle is x, y, width, height in viewport fractions: default margins at aspect 2 give
  // 0.1, 0.2, 0.8, 0.6.
  const engine::Rect border(BorderLeft(), borderBottom, 1.0f - BorderRight() - BorderLeft(),
                            1.0f - borderTop - borderBottom);
  engine::Vec3 screen;
  if (!CameraUtils::GetMovePositionPSToFitWorldPositionWithinViewportBorder(*view, {p.x, p.y, 0.0f}, border, screen))
    return;
  engine::Vec2 plane;
  // The fitted position is in screen space, while the pan takes a point on the construction plane.
  if (!Vt::GameSDK::Cursor::ConstructionPlane::ScreenToPlanePosition(view, screen, plane)) return;
  smoothCameraPan->MoveToPoint(*cameraMover, plane, panDuration, false);
}

}  // namespace Morn::Tactics
