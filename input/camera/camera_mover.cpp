/*
 * Places the camera from a centre point on the plane z = 0, a distance and a dolly value. Pans and
 * zooms change the centre or distance through the setters, which clamp them and call
 * RecalculateCameraPosition to set field of view and position. UpdateCameraRegion works out where
 * the centre may go so that the view stays inside the predefined region. onLateFrame repeats both
 * steps, so a changed region, window size or distance takes effect without a new input.
 */
#include "input/camera/camera_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/mathf.h"
#include "engine/loop/application.h"
#include "engine/platform/screen.h"
#include "input/cursor/cursor_position_snapper.h"
#include "input/plane/construction_plane.h"

namespace Vt::GameSDK::CameraMovement2D {

namespace {
float tanHalf(float degrees) { return std::tan(degrees * 0.5f * engine::mathf::kDeg2Rad); }
}  // namespace

CameraMover::CameraMover() : distanceFOVEvaluation(engine::AnimationCurve::constant(0, 1, 12)) {}

void CameraMover::reflect(engine::TypeBuilder<CameraMover>& t) {
  t.field("_viewCamera", &CameraMover::_viewCamera);
  t.field("limitCameraMovement", &CameraMover::limitCameraMovement);
  t.field("constantZoomFactor", &CameraMover::constantZoomFactor);
  t.field("exponentialZoomFactor", &CameraMover::exponentialZoomFactor);
  t.field("distanceFOVEvaluation", &CameraMover::distanceFOVEvaluation);
  t.field("dollyFOV", &CameraMover::dollyFOV);
  t.field("_minDistanceFromPlane", &CameraMover::_minDistanceFromPlane);
  t.field("_maxDistanceFromPlane", &CameraMover::_maxDistanceFromPlane);
  t.field("_preDefinedCameraRegion", &CameraMover::_preDefinedCameraRegion);
  t.field("_cameraCenterOnPlane", &CameraMover::_cameraCenterOnPlane);
  t.field("_cameraDistance", &CameraMover::_cameraDistance);
  t.property("DollyValue", &CameraMover::DollyValue, &CameraMover::setDollyValue);
}

// An assigned camera wins; otherwise the one on this object is looked up on each call, and the
// result can be null.
engine::Camera* CameraMover::ViewCamera() const {
  if (engine::Camera* c = _viewCamera.get()) return c;
  return sceneObject().getComponent<engine::Camera>();
}

engine::Vec3 CameraMover::ViewCameraPosition() const {
  const engine::Camera* c = ViewCamera();
  return c ? c->transform().position() : engine::Vec3{};
}

// Keeps the visible half height h on the plane while the dolly blends the field of view. At
// distance 10 and 60 degrees, h is about 5.77; a full dolly to 90 degrees moves the camera to
// about 5.77, since tan 45 is 1. The stored distance does not change.
void CameraMover::RecalculateCameraPosition() {
  engine::Camera* cam = ViewCamera();
  const float d = _cameraDistance;
  const float fov0 = distanceFOVEvaluation.evaluate(d);
  const float h = tanHalf(fov0) * d;
  const float t = std::clamp(_dollyValue, 0.0f, 1.0f);
  const float fov = fov0 + (dollyFOV - fov0) * t;
  const float dollied = h / tanHalf(fov);
  // Stored before the camera check, so the value is current even when there is no camera.
  viewFieldOfView_ = fov;
  if (!cam) return;
  cam->fieldOfView = fov;
  // The view direction through the middle of the viewport.
  const engine::Vec3 forward = cam->viewportPointToRay({0.5f, 0.5f, 0}).direction;
  // Steps back from the centre point against the view direction, so the camera keeps its rotation
  // and the centre stays in the middle of the view.
  cam->transform().setPosition(engine::Vec3{_cameraCenterOnPlane.x, _cameraCenterOnPlane.y, 0} - forward * dollied);
}

void CameraMover::setCameraCenterOnPlane(engine::Vec2 c) {
  if (limitCameraMovement) {
    const engine::Rect& r = effectiveCameraRegion;
    c.x = std::clamp(c.x, r.xMin(), r.xMax());
    c.y = std::clamp(c.y, r.yMin(), r.yMax());
  }
  _cameraCenterOnPlane = c;
  RecalculateCameraPosition();
  // A camera move changes the plane point under a resting cursor, so the snapper is refreshed, but
  // only in play.
  if (engine::Application::isPlaying())
    if (auto* snapper = Cursor::CursorPositionSnapper::doesSingletonInstanceExist() ? Cursor::CursorPositionSnapper::instance() : nullptr)
      snapper->UpdateElement();
}

void CameraMover::setCameraDistance(float distance) {
  // std::clamp needs low <= high; the std::max ensures that when the limits are crossed, and the
  // minimum then wins.
  _cameraDistance = std::clamp(distance, _minDistanceFromPlane, std::max(_minDistanceFromPlane, _maxDistanceFromPlane));
  RecalculateCameraPosition();
}

void CameraMover::setDollyValue(float value) {
  if (value == _dollyValue) return;
  _dollyValue = value;
  RecalculateCameraPosition();
}

void CameraMover::setMinDistanceFromPlane(float value) {
  _minDistanceFromPlane = value;
  // Corrects the stored distance only; the camera itself moves at the next
  // RecalculateCameraPosition, at the latest in onLateFrame.
  _cameraDistance = std::clamp(_cameraDistance, _minDistanceFromPlane, std::max(_minDistanceFromPlane, _maxDistanceFromPlane));
}

void CameraMover::setMaxDistanceFromPlane(float value) {
  _maxDistanceFromPlane = value;
  // With crossed limits the new maximum wins here: minimum 50 and maximum 20 give a distance of
  // 20.
  _cameraDistance = std::clamp(_cameraDistance, std::min(_minDistanceFromPlane, _maxDistanceFromPlane), _maxDistanceFromPlane);
}

engine::Vec2 CameraMover::planePointAt(engine::Vec3 viewport) const {
  // A camera that does not look at the plane gives (0, 0) here; it must always look at it.
  engine::Vec2 p;
  const engine::Camera* cam = ViewCamera();
  if (cam) (void)Cursor::ConstructionPlane::ScreenToPlanePosition(cam, cam->viewportToScreenPoint(viewport), p);
  return p;
}

// Shrinks the predefined region by what the camera sees: a region 100 wide and a view 30 wide
// leave the centre a range of 70. Without a camera or with an empty viewport the region is used
// unshrunk.
void CameraMover::UpdateCameraRegion() {
  effectiveCameraRegion = _preDefinedCameraRegion;
  const engine::Camera* cam = ViewCamera();
  if (!cam || cam->pixelWidth() == 0 || cam->pixelHeight() == 0) return;
  const engine::Vec2 b = planePointAt({0, 0, 0}), t = planePointAt({1, 1, 0}), c = planePointAt({0.5f, 0.5f, 0});
  // Under perspective the two halves can differ in width on the plane; twice the smaller one is
  // taken.
  const float visibleW = 2.0f * std::min(std::fabs(t.x - c.x), std::fabs(c.x - b.x));
  const float visibleH = t.y - b.y;
  const engine::Rect& region = _preDefinedCameraRegion;
  // A view larger than the region gives size 0, which pins the centre to a single value on that
  // axis.
  const engine::Vec2 size{std::max(0.0f, region.width - visibleW), std::max(0.0f, region.height - visibleH)};
  // A tilted camera sees further on one side of its centre. With b.y = -10, c.y = 0 and t.y = 20
  // the middle of the view is 5, so the range shifts by -5 and the view's edges still meet the
  // region's.
  const engine::Vec2 centre = region.center() + engine::Vec2{0, c.y - (b.y + t.y) / 2.0f};
  effectiveCameraRegion = engine::Rect(centre - size * 0.5f, size);
}

void CameraMover::onLateFrame() {
  UpdateCameraRegion();
  setCameraCenterOnPlane(_cameraCenterOnPlane);
}

void CameraMover::PanCamera(engine::Vec2 delta, engine::Vec2& actual) {
  // PanCamera, ZoomCenter and ZoomToSSPosition each clear this flag, even if limits leave the
  // camera where it is.
  ExternallyControlled = false;
  actual = delta;
  if (limitCameraMovement) {
    const engine::Rect& r = effectiveCameraRegion;
    const engine::Vec2 target = _cameraCenterOnPlane + delta;
    // Reports the part of the pan that fits: from x = 8 with a limit of 10, a delta of 5 gives an
    // actual of 2.
    actual = engine::Vec2{std::clamp(target.x, r.xMin(), r.xMax()), std::clamp(target.y, r.yMin(), r.yMax())} -
             _cameraCenterOnPlane;
  }
  setCameraCenterOnPlane(_cameraCenterOnPlane + actual);
}

void CameraMover::zoomCamera(float zoomOut) {
  if (zoomOut == 0) return;
  const float d = _cameraDistance;
  const float fov0 = distanceFOVEvaluation.evaluate(d);
  const float halfScreen = static_cast<float>(engine::Screen::height()) / 2.0f;
  // The plane units per screen pixel at this distance, half the visible height over half the
  // screen height. At 90 degrees, distance 54 and 1080 pixels it is 54 / 540 = 0.1, so this part
  // of the step grows with the distance.
  const float k = halfScreen > 0 ? tanHalf(fov0) * d / halfScreen : 0.0f;
  setCameraDistance(d + (constantZoomFactor + k * exponentialZoomFactor) * zoomOut);
}

void CameraMover::ZoomCenter(float deltaZoomOut) {
  ExternallyControlled = false;
  zoomCamera(constantZoomFactor * deltaZoomOut);
  // Setting the same centre again applies the limits and refreshes the snapper, which
  // setCameraDistance does not do.
  setCameraCenterOnPlane(_cameraCenterOnPlane);
}

void CameraMover::ZoomToSSPosition(float deltaZoomOut, engine::Vec2 s) {
  ExternallyControlled = false;
  const engine::Camera* cam = ViewCamera();
  engine::Vec2 a, b;
  if (cam) (void)Cursor::ConstructionPlane::ScreenToPlanePosition(cam, {s.x, s.y, 0}, a);
  zoomCamera(constantZoomFactor * deltaZoomOut);
  if (cam) (void)Cursor::ConstructionPlane::ScreenToPlanePosition(cam, {s.x, s.y, 0}, b);
  // Moves the centre so that s shows the same plane point as before the zoom. If s was over x = 10
  // and is over 12 afterwards, the centre moves by -2. The region limits can still cut this short.
  setCameraCenterOnPlane(_cameraCenterOnPlane + (a - b));
}

void CameraMover::RecenterCamera() {
  // Clamp against the current region, not one left over from before a new level region.
  UpdateCameraRegion();
  // The setter clamps this too, so with limits on, a tilted view can end up beside the exact
  // middle of the region.
  setCameraCenterOnPlane(_preDefinedCameraRegion.center());
}

}  // namespace Vt::GameSDK::CameraMovement2D
