/*
 * Passes pan and zoom input on to the camera mover. Events from the input delegator, or direct
 * calls, reach PanCamera and ZoomCamera, which turn screen positions into plane movement or choose
 * the point to zoom about. Both ask for a high frame rate for half a second. The mover applies its
 * own limits and reports how far a pan really went, which the controller cursor then follows.
 */
#include "input/camera/camera_movement.h"

#include "core/app/frame_rate_controller.h"
#include "input/cursor/cursor_position_snapper.h"
#include "input/delegators/camera_input_delegator_remap.h"
#include "input/plane/construction_plane.h"

namespace Vt::GameSDK::CameraMovement2D {

namespace {
// The existence check comes first so that asking for the snapper is harmless in a scene that has
// none; callers must handle null.
Cursor::CursorPositionSnapper* snapper() {
  return Cursor::CursorPositionSnapper::doesSingletonInstanceExist() ? Cursor::CursorPositionSnapper::instance()
                                                                     : nullptr;
}
}  // namespace

void CameraMovement::reflect(engine::TypeBuilder<CameraMovement>& t) {
  t.field("keepCursorPlanePosition_Controller", &CameraMovement::keepCursorPlanePosition_Controller);
}

engine::Routine CameraMovement::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(_cameraMover, {}, false, true, false),
                   getService(cursorPosition, {}, false, true, false),
                   getService(stateManager, {}, false, true, false),
                   getService(cameraInputDelegator_, {}, false, false, false)};
}

// A scene without camera input (tests, the stand-in input of the construction view) calls
// PanCamera and ZoomCamera itself.
void CameraMovement::onEnableEx() {
  // A set movedToken_ means both handlers are already connected, so a second enable does not make
  // each event count twice.
  if (!cameraInputDelegator_ || movedToken_) return;
  movedToken_ = cameraInputDelegator_->CameraMoved.add([this](engine::Vec2 at, engine::Vec2 d) { PanCamera(at, d); });
  zoomedToken_ = cameraInputDelegator_->CameraZoomed.add([this](float d) { ZoomCamera(d); });
}

void CameraMovement::onDisableEx() {
  if (cameraInputDelegator_) {
    cameraInputDelegator_->CameraMoved.remove(movedToken_);
    cameraInputDelegator_->CameraZoomed.remove(zoomedToken_);
  }
  // Cleared tokens let the next onEnableEx subscribe again.
  movedToken_ = zoomedToken_ = {};
}

void CameraMovement::ZoomCamera(float delta) {
  CameraMover* mover = _cameraMover.get();
  if (delta == 0 || !mover) return;
  Vt::Essentials::FrameRateController::requestHighFPSForSeconds(0.5f);
  bool towardsCursor = false;
  if (Vt::Essentials::StateManager* sm = stateManager.get())
    for (const auto& s : cameraZoomToSnappedCursorPositionLevelStates)
      if (sm->isSet(s)) {
        // One set state out of the list is enough.
        towardsCursor = true;
        break;
      }
  Cursor::CursorPositionSnapper* s = snapper();
  // Without a snapper the zoom falls back to the view centre, even if a listed state is set.
  if (towardsCursor && s)
    mover->ZoomToSSPosition(delta, s->SnappedCursorPosition_SS());
  else
    mover->ZoomCenter(delta);
  // Tells dependants that the distance may have changed; a pan leaves the distance alone and does
  // not raise this.
  setChanged();
}

void CameraMovement::PanCamera(engine::Vec2 current_SS, engine::Vec2 moveDelta_SS) {
  CameraMover* mover = _cameraMover.get();
  if ((moveDelta_SS.x == 0 && moveDelta_SS.y == 0) || !mover || !mover->ViewCamera()) return;
  Vt::Essentials::FrameRateController::requestHighFPSForSeconds(0.5f);
  engine::Vec2 a, b;
  // The delta is the negated pointer movement, so this point lies ahead of the pointer. A drag
  // from x = 90 to 100 passes -10 and gives from.x = 110; a - b then moves the camera towards
  // lower x, and the plane seems to follow the pointer.
  const engine::Vec2 from = current_SS - moveDelta_SS;
  // Both screen points must hit the plane; if either misses, there is no usable plane distance and
  // the camera stays put.
  if (!Cursor::ConstructionPlane::ScreenToPlanePosition(mover->ViewCamera(), {current_SS.x, current_SS.y, 0}, a) ||
      !Cursor::ConstructionPlane::ScreenToPlanePosition(mover->ViewCamera(), {from.x, from.y, 0}, b))
    return;
  const engine::Vec2 delta = a - b;
  engine::Vec2 actual;
  mover->PanCamera(delta, actual);
  if (keepCursorPlanePosition_Controller)
    if (Cursor::CursorPosition* c = cursorPosition.get()) {
      // Plane units used as pixels, as the controller cursor expects.
      const engine::Vec2 v{delta.x != 0 ? -actual.x : 0.0f, delta.y != 0 ? -actual.y : 0.0f};
      // Uses the movement the mover really made, so at the region's edge the cursor shifts no
      // further than the camera did.
      c->UpdatePosition(v, true);
    }
  // The pointer may not have moved, but the plane point under it has, so the snapped position is
  // worked out again.
  if (Cursor::CursorPositionSnapper* s = snapper()) s->UpdateElement();
}

}  // namespace Vt::GameSDK::CameraMovement2D
