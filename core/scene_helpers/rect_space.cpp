/*
 * Carries points between world, screen and rectangle space using the camera and the rectangle
 * transforms it is given, keeping no state between calls. transformPoint uses most of the rest: it
 * projects one rectangle's position to the screen, then casts that screen point back into the
 * other rectangle through inverseTransformPoint.
 */
#include "core/scene_helpers/rect_space.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace Vt::Essentials::ExtensionMethods {

engine::Vec2 worldToCanvas(const engine::ui::Canvas& canvas, engine::Vec3 worldPosition, const engine::Camera* camera,
                           const engine::RectTransform* canvasRect) {
  if (!camera) camera = engine::Camera::main();
  if (!canvasRect) canvasRect = canvas.sceneObject().rectTransform();
  if (!camera || !canvasRect) return {};
  const engine::Vec3 viewport = camera->worldToViewportPoint(worldPosition);
  const engine::Rect r = canvasRect->rect();
  // Measured from the rectangle's corner, not its pivot: viewport (0.5, 0.25) on an 800 by 600
  // rectangle gives (400, 150). Nothing is clamped, so a point outside the view lands outside the
  // rectangle.
  return {viewport.x * r.width, viewport.y * r.height};
}

std::optional<engine::Vec2> screenPointToLocalPointInRectangle(const engine::RectTransform& rect,
                                                               engine::Vec2 screenPoint, const engine::Camera* camera) {
  engine::Vec3 world{screenPoint.x, screenPoint.y, 0.0f};
  if (camera) {
    const engine::Ray ray = camera->screenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    const engine::Vec3 normal = rect.forward();
    const float along = engine::dot(ray.direction, normal);
    // A ray nearly parallel to the plane would make the division below blow up.
    if (std::fabs(along) < 1e-6f) return std::nullopt;
    // Solves dot(origin + distance * direction - position, normal) = 0. With the plane 10 units
    // ahead along the normal and along = 1, distance is 10.
    const float distance = engine::dot(rect.position() - ray.origin, normal) / along;
    world = ray.getPoint(distance);
  }
  const engine::Vec3 local = rect.inverseTransformPoint(world);
  return engine::Vec2{local.x, local.y};
}

engine::Vec2 inverseTransformPoint(const engine::RectTransform& to, engine::Vec2 screenPoint,
                                   const engine::Camera* camera) {
  // Callers cannot tell a miss from a true hit at the local origin; use the optional form where
  // that matters.
  return screenPointToLocalPointInRectangle(to, screenPoint, camera).value_or(engine::Vec2{});
}

engine::Vec2 pivotOffset(const engine::RectTransform& rect) {
  const engine::Rect r = rect.rect();
  // A 100 by 40 rectangle with corner (-50, -20) and pivot (0.5, 0.5) gives (0, 0).
  return {r.xMin() + r.width * rect.pivot().x, r.yMin() + r.height * rect.pivot().y};
}

engine::Vec2 transformPoint(const engine::RectTransform& from, const engine::RectTransform& to,
                            const engine::Camera* camera) {
  const engine::Vec3 p = from.position();
  const engine::Vec3 onScreen = camera ? camera->worldToScreenPoint(p) : p;
  const engine::Vec2 screen = engine::Vec2{onScreen.x, onScreen.y} + pivotOffset(from);
  return inverseTransformPoint(to, screen, camera) - pivotOffset(to);
}

}  // namespace Vt::Essentials::ExtensionMethods
