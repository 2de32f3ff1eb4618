/*
 * Converts points between world, viewport and screen space and keeps the list of enabled cameras.
 * The conversions rest on two helpers: pixelRect gives the area on the screen or target texture,
 * and halfExtents gives the view size from the aspect of that area. The world and screen
 * conversions chain through viewport space, so the projection maths sits in the viewport methods.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/mathf.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"

namespace engine {

namespace {
std::vector<Camera*>& cameraList() {
  static std::vector<Camera*> list;
  // Registers the reset once, on the first use of the list.
  static const bool registered = [] {
    StaticReset::add("engine.Camera", [] { list.clear(); });
    return true;
  }();
  (void)registered;
  return list;
}
}  // namespace

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("orthographic", &Camera::orthographic);
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("orthographicSize", &Camera::orthographicSize);
  t.field("nearClipPlane", &Camera::nearClipPlane);
  t.field("farClipPlane", &Camera::farClipPlane);
  t.field("rect", &Camera::rect);
  t.field("depth", &Camera::depth);
  t.field("clearFlags", &Camera::clearFlags);
  t.field("backgroundColor", &Camera::backgroundColor);
}

void Camera::onEnable() { cameraList().push_back(this); }
// The list holds plain pointers, so a camera has to leave it here before it goes away.
void Camera::onDisable() { std::erase(cameraList(), this); }

const std::vector<Camera*>& Camera::all() { return cameraList(); }

Camera* Camera::main() {
  for (Camera* c : cameraList())
    if (c->sceneObject().compareTag("MainCamera")) return c;
  return nullptr;
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
  const float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
  // Clamping the edges cuts off what lies outside the target: x from -0.25 to 0.75 becomes 0 to
  // 0.75, which is 960 pixels of 1280.
  const float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f), y0 = std::clamp(rect.yMin(), 0.0f, 1.0f);
  const float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
  return Rect::minMax(x0 * w, y0 * h, x1 * w, y1 * h);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  const Rect r = pixelRect();
  // An area without height gets a ratio of 1 to avoid dividing by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Vec2 Camera::halfExtents() const {
  // Example: 60 degrees gives tan(30°), about 0.577; at 16:9 the half width is about 1.026.
  const float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * mathf::kDeg2Rad);
  return {halfH * aspect(), halfH};
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  const Transform& t = transform();
  // Undoing the camera's position and rotation puts the point in camera axes, with z as the depth.
  const Vec3 local = t.rotation().inverse() * (world - t.position());
  const Vec2 half = halfExtents();
  // Depth does not affect the orthographic position: with size 5, a point 5 units above the axis
  // lands at y = 1.
  if (orthographic) return {0.5f + 0.5f * local.x / half.x, 0.5f + 0.5f * local.y / half.y, local.z};
  // A point on the camera plane has no projection; keep the result finite.
  const float z = std::fabs(local.z) < 1e-12f ? 1e-12f : local.z;
  // The visible half size grows with depth: at depth 10 and 60 degrees it is about 5.77, so a
  // point that high lands at y = 1. The true z is returned, negative for points behind the camera.
  return {0.5f + 0.5f * local.x / (z * half.x), 0.5f + 0.5f * local.y / (z * half.y), local.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
  const Rect r = pixelRect();
  // An empty area gives 0 on that axis instead of a division by zero.
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
  const Transform& t = transform();
  const Vec2 half = halfExtents();
  const float sx = (v.x - 0.5f) * 2.0f * half.x, sy = (v.y - 0.5f) * 2.0f * half.y;
  // Reverses worldToViewportPoint. In perspective the sideways offset scales with depth, so depth
  // 0 always yields the camera position.
  const Vec3 local = orthographic ? Vec3{sx, sy, v.z} : Vec3{sx * v.z, sy * v.z, v.z};
  return t.position() + t.rotation() * local;
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

Ray Camera::viewportPointToRay(Vec3 v) const {
  const Transform& t = transform();
  const Vec2 half = halfExtents();
  const float sx = (v.x - 0.5f) * 2.0f * half.x, sy = (v.y - 0.5f) * 2.0f * half.y;
  const Quat q = t.rotation();
  // Orthographic rays are parallel; only their origin moves with the viewport point.
  if (orthographic) return Ray(t.position() + q * Vec3{sx, sy, nearClipPlane}, q * Vec3::forward());
  const Vec3 dir = q * Vec3{sx, sy, 1.0f};
  // The forward part of dir is 1 before rotation, so scaling by nearClipPlane lands on the near
  // plane for every viewport point, off-centre ones included.
  return Ray(t.position() + dir * nearClipPlane, dir);
}

Ray Camera::screenPointToRay(Vec3 s) const { return viewportPointToRay(screenToViewportPoint(s)); }

}  // namespace engine
