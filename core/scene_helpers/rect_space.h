// Conversions between world, screen and UI-rectangle space: a world point on a canvas, a
// screen point in a rectangle's local space, and a point of one rectangle in another's.
// A null camera means an overlay (screen space is world space) where a conversion needs the
// camera that draws the rectangle; `worldToCanvas` takes the main camera instead.
#pragma once
#include <optional>

#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/rect_transform.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Canvas;
}

namespace Vt::Essentials::ExtensionMethods {

// The camera's viewport point of `worldPosition` (0..1 across the view) times the size of
// `canvasRect` (the canvas's own rectangle when null); the main camera when `camera` is null.
// Zero when there is no camera at all.
[[nodiscard]] engine::Vec2 worldToCanvas(const engine::ui::Canvas& canvas, engine::Vec3 worldPosition,
                                         const engine::Camera* camera = nullptr,
                                         const engine::RectTransform* canvasRect = nullptr);

// The point of `rect`'s local plane under the screen point: the camera's ray through it meets
// the rectangle's plane there (with no camera the screen point itself lies on the plane).
// Nothing when the ray runs along the plane.
[[nodiscard]] std::optional<engine::Vec2> screenPointToLocalPointInRectangle(const engine::RectTransform& rect,
                                                                             engine::Vec2 screenPoint,
                                                                             const engine::Camera* camera);

// `screenPointToLocalPointInRectangle`, zero where there is no such point.
[[nodiscard]] engine::Vec2 inverseTransformPoint(const engine::RectTransform& to, engine::Vec2 screenPoint,
                                                 const engine::Camera* camera);

// The pivot offset of a rectangle: its local rect's corner plus the pivot's share of its size.
[[nodiscard]] engine::Vec2 pivotOffset(const engine::RectTransform& rect);

// Where `from`'s position (moved by its pivot offset on screen) lies in `to`, relative to
// `to`'s pivot offset.
[[nodiscard]] engine::Vec2 transformPoint(const engine::RectTransform& from, const engine::RectTransform& to,
                                          const engine::Camera* camera);

}  // namespace Vt::Essentials::ExtensionMethods
