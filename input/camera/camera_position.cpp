/*
 * Turns marked views into zoom and move requests for SmoothCameraPan. Enabling the singleton
 * rebuilds its list of active positions and jumps to index 0; later pans search that same list, so
 * a position activated afterwards is not found until SceneDeserialized runs again. Both paths end
 * in apply, which works on the position's own mover. The viewport border helper is independent of
 * this and only computes a screen point, leaving the move to its caller.
 */
#include "input/camera/camera_position.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"

void CameraPosition::reflect(engine::TypeBuilder<CameraPosition>& t) {
  t.field("_idx", &CameraPosition::_idx);
  t.field("_cameraDistance", &CameraPosition::_cameraDistance);
  t.field("_cameraMoverName", &CameraPosition::_cameraMoverName);
  t.field("aspectRatioThreshold", &CameraPosition::aspectRatioThreshold);
}

engine::Routine CameraPosition::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(_cameraMover, _cameraMoverName, false, true, false)};
}

// Scales the distance by aspect / threshold once that ratio passes 1: distance 20, aspect 2.8 and
// threshold 7/3 give ratio 1.2 and so 24. Narrower screens, a missing camera (aspect 0) and a
// threshold of zero or less leave the distance as it is.
float CameraPosition::distanceForAspect(float distance, float aspect, float threshold) {
  const float ratio = threshold > 0 ? aspect / threshold : 0.0f;
  return ratio > 1 ? distance * ratio : distance;
}

float CameraPosition::CameraDistance() const {
  const auto* mover = _cameraMover.get();
  const engine::Camera* cam = mover ? mover->ViewCamera() : nullptr;
  return distanceForAspect(_cameraDistance, cam ? cam->aspect() : 0.0f, aspectRatioThreshold);
}

void MoveCameraToCameraPosition::reflect(engine::TypeBuilder<MoveCameraToCameraPosition>& t) {
  t.field("smoothTime", &MoveCameraToCameraPosition::smoothTime);
}

engine::Routine MoveCameraToCameraPosition::awakeEx() {
  co_yield WaitAll{SingletonInitializationBehaviour<MoveCameraToCameraPosition>::awakeEx(),
                   getService(smoothCameraPan_, {}, false, true, false)};
}

// Scenes here are built in code, so they are complete when this component is enabled.
void MoveCameraToCameraPosition::onEnableEx() { SceneDeserialized(); }

void MoveCameraToCameraPosition::SceneDeserialized() {
  cameraPositions_.clear();
  for (CameraPosition* p : engine::findObjectsOfType<CameraPosition>())
    if (p->isActiveAndEnabled()) cameraPositions_.emplace_back(p);
  // Time 0 makes this a jump; if several positions carry index 0, the first one found wins.
  for (auto& p : cameraPositions_)
    if (p && p->Idx() == 0) {
      apply(*p, 0);
      return;
    }
}

void MoveCameraToCameraPosition::PanToPosition(std::int32_t idx) {
  for (auto& p : cameraPositions_)
    if (p && p->Idx() == idx) {
      apply(*p, smoothTime);
      return;
    }
}

void MoveCameraToCameraPosition::apply(CameraPosition& p, float time) {
  SmoothCameraPan* pan = smoothCameraPan_.get();
  auto* mover = p.getCameraMover();
  if (!pan || !mover) return;
  // Zoom goes first: with time 0 it also updates the camera region, so the move after it is
  // clamped against the region for the new distance.
  pan->Zoom(*mover, p.CameraDistance(), time);
  const engine::Vec3 w = p.transform().position();
  pan->MoveToPoint(*mover, {w.x, w.y}, time, false);
}

namespace {
// Segment p0-p1 against segment q0-q1; both parameters in [0, 1], parallel never.
bool segmentsCross(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 q0, engine::Vec2 q1, engine::Vec2& hit) {
  const engine::Vec2 r = p1 - p0, s = q1 - q0;
  const float denom = r.x * s.y - r.y * s.x;
  if (denom == 0) return false;
  const engine::Vec2 qp = q0 - p0;
  // Solves p0 + r * t = q0 + s * u with cross products; both parameters must lie in [0, 1] for the
  // point to be on both segments.
  const float t = (qp.x * s.y - qp.y * s.x) / denom;
  const float u = (qp.x * r.y - qp.y * r.x) / denom;
  if (t < 0 || t > 1 || u < 0 || u > 1) return false;
  hit = p0 + r * t;
  return true;
}
}  // namespace

bool CameraUtils::GetMovePositionPSToFitWorldPositionWithinViewportBorder(const engine::Camera& camera,
                                                                          engine::Vec3 worldPosition,
                                                                          engine::Rect border,
                                                                          engine::Vec3& clampedScreenPosition) {
  clampedScreenPosition = {0, 0, 0};
  const engine::Vec3 v3 = camera.worldToViewportPoint({worldPosition.x, worldPosition.y, 0});
  const engine::Vec2 v{v3.x, v3.y};
  if (v.x >= border.xMin() && v.x <= border.xMax() && v.y >= border.yMin() && v.y <= border.yMax()) return false;
  const engine::Vec2 centre{0.5f, 0.5f};
  const engine::Vec2 d = v - centre;
  const engine::Vec2 dir = d.normalized();
  const engine::Vec2 end = centre + dir * 3.0f;
  const float x0 = border.xMin(), y0 = border.yMin(), x1 = border.xMax(), y1 = border.yMax();
  const engine::Vec2 edges[4][2] = {{{x0, y0}, {x1, y0}}, {{x0, y0}, {x0, y1}}, {{x1, y1}, {x1, y0}}, {{x1, y1}, {x0, y1}}};
  engine::Vec2 h;
  bool found = false;
  for (const auto& e : edges)
    if (segmentsCross(centre, end, e[0], e[1], h)) {
      found = true;
      break;
    }
  if (!found) {
    engine::Log::error(
        "[CameraUtils.GetNearestScreenPointWithinViewportBorderOfWorldPosition] GetRayRectIntersection returned false!");
    return false;
  }
  // Moves the centre only by the part of the way that lies beyond the border. With a border from
  // 0.1 to 0.9 and a point at (1.2, 0.5), the ray leaves at 0.9, so the target is 0.5 + (0.7 -
  // 0.4) = 0.8; that shift of 0.3 brings the point back to 0.9.
  const engine::Vec2 target = centre + dir * (d.magnitude() - (h - centre).magnitude());
  clampedScreenPosition = camera.viewportToScreenPoint({target.x, target.y, 0});
  return true;
}
