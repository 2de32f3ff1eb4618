/*
 * Runs eased moves and zooms as per-mover containers that onFrame advances. A timed request
 * creates or retargets a container, and each later frame takes one damped step until the target is
 * near or the mover's ExternallyControlled flag is cleared. A request with time 0 drops the
 * pending half and acts directly on the mover. Each container stands for one high-frame-rate
 * request, so every place that removes containers must end as many requests.
 */
#include "input/camera/smooth_camera_pan.h"

#include <algorithm>
#include <cmath>

#include "core/app/frame_rate_controller.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "framework/states/logical_expression_parser.h"
#include "input/camera/smooth_damp.h"
#include "input/cursor/cursor_position_snapper.h"

using Vt::Essentials::FrameRateController;
using Vt::Essentials::LayerState;
using Vt::Essentials::LogicalExpressionEvalFunctionOutput;
using Vt::Essentials::LogicalExpressionParser;

namespace {
void updateSnapping() {
  using Vt::GameSDK::Cursor::CursorPositionSnapper;
  if (CursorPositionSnapper::doesSingletonInstanceExist()) CursorPositionSnapper::instance()->UpdateElement();
}
}  // namespace

void SmoothCameraPan::reflect(engine::TypeBuilder<SmoothCameraPan>& t) {
  t.field("activeCondition", &SmoothCameraPan::activeCondition);
}

engine::Routine SmoothCameraPan::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(stateManager_, {}, false, true, false),
                   getService(cursorPosition_, {}, false, true, false)};
}

// Only an evaluation that succeeds and yields true counts as active; a failed one gives false, and
// an exception is logged and gives false too.
bool SmoothCameraPan::Active() {
  bool value = false;
  try {
    const bool ok = LogicalExpressionParser<LayerState>::evaluateExpression(
        activeCondition, &LayerState::layerStateParseFunction,
        [this](const LayerState& s) {
          LogicalExpressionEvalFunctionOutput out;
          if (auto* sm = stateManager_.get())
            out.retValue = sm->isSet(s.Layer, s.State, out.wasError);
          else
            out.wasError = true;
          return out;
        },
        value);
    return ok && value;
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[SmoothCameraPan] Unable to evaluate '") + activeCondition + "': " + e.what(), this);
    return false;
  }
}

SmoothCameraPan::CameraDataContainer* SmoothCameraPan::find(const CameraMover& mover) {
  for (auto& c : cameraDatas_)
    if (c.mover.get() == &mover) return &c;
  return nullptr;
}

const SmoothCameraPan::CameraDataContainer* SmoothCameraPan::pendingFor(const CameraMover& mover) const {
  return const_cast<SmoothCameraPan*>(this)->find(mover);
}

// Begins the frame-rate request only when it adds a container, so a move and a zoom on one mover
// share a single request. The returned reference holds only until the vector next grows or
// shrinks.
SmoothCameraPan::CameraDataContainer& SmoothCameraPan::obtain(CameraMover& mover) {
  if (CameraDataContainer* c = find(mover)) return *c;
  FrameRateController::beginRequestHighFPS();
  CameraDataContainer c;
  c.mover = &mover;
  cameraDatas_.push_back(c);
  return cameraDatas_.back();
}

void SmoothCameraPan::disposeIfIdle(const CameraMover& mover) {
  for (auto it = cameraDatas_.begin(); it != cameraDatas_.end(); ++it)
    if (it->mover.get() == &mover) {
      // The other half may still be running and needs both the container and its frame-rate
      // request.
      if (it->moving || it->zooming) return;
      FrameRateController::endRequestHighFPS();
      cameraDatas_.erase(it);
      return;
    }
}

// The cursor is shifted by the centre's real change, read back after the mover's clamping, with
// its sign reversed. If the centre is at 10, is asked for 20 and stops at 15, the cursor gets -5,
// not -10.
void SmoothCameraPan::moveCameraCenterOnPlane(CameraMover& mover, engine::Vec2 position, bool keepCursor) {
  const engine::Vec2 old = mover.CameraCenterOnPlane();
  mover.setCameraCenterOnPlane(position);
  if (keepCursor)
    if (auto* cursor = cursorPosition_.get()) cursor->UpdatePosition(-(mover.CameraCenterOnPlane() - old), true);
  updateSnapping();
}

void SmoothCameraPan::MoveToPoint(CameraMover& mover, engine::Vec2 position, float time, bool keepCursor) {
  if (time < 0) throw engine::ArgumentOutOfRangeError("time must not be negative");
  if (time == 0) {
    if (CameraDataContainer* c = find(mover)) {
      c->moving = false;
      disposeIfIdle(mover);
    }
    moveCameraCenterOnPlane(mover, position, keepCursor);
    return;
  }
  CameraDataContainer& c = obtain(mover);
  c.desiredPosition = position;
  c.time = time;
  // A running move is only retargeted: its start flag and request frame stay, so it goes on
  // without another frame of waiting, while its speed starts again from zero.
  if (c.moving) {
    c.velocity = {0, 0};
    return;
  }
  c.moving = true;
  c.moveStarted = false;
  c.moveRequestFrame = engine::Time::frameCount();
  c.keepCursorPlanePosition = keepCursor;
}

void SmoothCameraPan::Zoom(CameraMover& mover, float zoom, float time) {
  if (time < 0) throw engine::ArgumentOutOfRangeError("time must not be negative");
  if (time == 0) {
    if (CameraDataContainer* c = find(mover)) {
      c->zooming = false;
      disposeIfIdle(mover);
    }
    mover.setCameraDistance(zoom);
    // The visible area depends on the distance, so the region has to follow each change of it.
    mover.UpdateCameraRegion();
    return;
  }
  // The upper bound below is the larger of the two limits, because std::clamp is undefined when
  // its upper bound is less than its lower one.
  CameraDataContainer& c = obtain(mover);
  // A target beyond the limits could never be reached and would keep the routine (and its
  // frame-rate request) alive for good.
  c.desiredDistance = std::clamp(zoom, mover.MinDistanceFromPlane(), std::max(mover.MinDistanceFromPlane(), mover.MaxDistanceFromPlane()));
  c.time = time;
  if (c.zooming) {
    c.fVelocity = 0;
    return;
  }
  c.zooming = true;
  c.zoomStarted = false;
  c.zoomRequestFrame = engine::Time::frameCount();
}

// True while the move goes on.
bool SmoothCameraPan::stepMove(CameraDataContainer& c, float dt) {
  CameraMover* mover = c.mover.get();
  if (!mover) return false;
  const engine::Vec2 centre = mover->CameraCenterOnPlane();
  // The distance is squared, so 0.01 means 0.1 plane units: an offset of (0.06, 0.06) gives 0.0072
  // and ends the move, leaving that small gap in place.
  if (!mover->ExternallyControlled || (centre - c.desiredPosition).sqrMagnitude() < 0.01f) return false;
  const engine::Vec2 next = Vt::GameSDK::CameraMovement2D::smoothDampStep(centre, c.desiredPosition, c.velocity, c.time,
                                                                           1000.0f, dt);
  moveCameraCenterOnPlane(*mover, next, c.keepCursorPlanePosition);
  setChanged();
  return true;
}

bool SmoothCameraPan::stepZoom(CameraDataContainer& c, float dt) {
  CameraMover* mover = c.mover.get();
  if (!mover) return false;
  const float d = mover->CameraDistance();
  // This tolerance is a plain distance of 0.01, not a squared one as in stepMove.
  if (!mover->ExternallyControlled || std::fabs(c.desiredDistance - d) < 0.01f) return false;
  const float next = Vt::GameSDK::CameraMovement2D::smoothDampStep(d, c.desiredDistance, c.fVelocity, c.time,
                                                                    INFINITY, dt);
  mover->setCameraDistance(next);
  mover->UpdateCameraRegion();
  setChanged();
  return true;
}

void SmoothCameraPan::onFrame() {
  if (cameraDatas_.empty()) return;
  const std::int64_t frame = engine::Time::frameCount();
  const float dt = engine::Time::deltaTime();
  bool checked = false, active = false;
  // Index loop: a step's listeners may request new moves (which append).
  for (std::size_t i = 0; i < cameraDatas_.size(); ++i) {
    // A request made in frame 10 is first due in frame 11.
    const bool moveDue = cameraDatas_[i].moving && cameraDatas_[i].moveRequestFrame < frame;
    const bool zoomDue = cameraDatas_[i].zooming && cameraDatas_[i].zoomRequestFrame < frame;
    if (!moveDue && !zoomDue) continue;
    // After its first frame a routine takes control of the camera, paused or not.
    CameraDataContainer& c = cameraDatas_[i];
    if (CameraMover* m = c.mover.get()) {
      // Set only at the start. Setting it on every frame would hide that someone else has cleared
      // it, which is how a step learns that it must give up.
      if (moveDue && !c.moveStarted) m->ExternallyControlled = true;
      if (zoomDue && !c.zoomStarted) m->ExternallyControlled = true;
    }
    if (moveDue) c.moveStarted = true;
    if (zoomDue) c.zoomStarted = true;
    // The condition is evaluated at most once a frame, and only when some step is due.
    if (!checked) {
      active = Active();
      checked = true;
    }
    // A paused request stays pending with its target and velocity unchanged.
    if (!active) continue;
    if (moveDue && !stepMove(cameraDatas_[i], dt)) cameraDatas_[i].moving = false;
    if (zoomDue && !stepZoom(cameraDatas_[i], dt)) cameraDatas_[i].zooming = false;
  }
  // Runs backwards because erasing shifts the later entries down, and those have already been
  // visited.
  for (std::size_t i = cameraDatas_.size(); i-- > 0;)
    if (!cameraDatas_[i].moving && !cameraDatas_[i].zooming) {
      FrameRateController::endRequestHighFPS();
      cameraDatas_.erase(cameraDatas_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SmoothCameraPan::onDisableEx() {
  for (std::size_t i = 0; i < cameraDatas_.size(); ++i) FrameRateController::endRequestHighFPS();
  cameraDatas_.clear();
}
