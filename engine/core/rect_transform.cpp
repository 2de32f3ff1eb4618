/*
 * Converts between the stored anchored position and size and the derived corner offsets, and
 * resolves the final rectangle by recursing up through RectTransform parents. Nothing is cached
 * here, so a parent's change shows in the next call.
 */
#include "engine/core/rect_transform.h"

#include "engine/core/component_cast.h"
#include "engine/core/scene_object.h"

namespace engine {

Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}
Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1.0f - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1.0f - pivot_.y)};
}
void RectTransform::setOffsetMin(Vec2 v) {
  // Read before sizeDelta_ changes, to hold the opposite corner still. With position 0, size 100
  // and pivot 0.5, moving min from -50 to -70 gives size 120 and position -10; max stays 50.
  Vec2 max = offsetMax();
  sizeDelta_ = {max.x - v.x, max.y - v.y};
  anchoredPosition_ = {v.x + sizeDelta_.x * pivot_.x, v.y + sizeDelta_.y * pivot_.y};
  changed();
}
void RectTransform::setOffsetMax(Vec2 v) {
  Vec2 min = offsetMin();
  sizeDelta_ = {v.x - min.x, v.y - min.y};
  anchoredPosition_ = {min.x + sizeDelta_.x * pivot_.x, min.y + sizeDelta_.y * pivot_.y};
  changed();
}

Rect RectTransform::rect() const {
  Vec2 size = sizeDelta_;
  if (const RectTransform* p = parent() ? componentCast<RectTransform>(parent()) : nullptr) {
    Rect pr = p->rect();
    // Parent width 200 with anchors 0.25 and 0.75 adds 100; equal anchors add nothing.
    size.x += pr.width * (anchorMax_.x - anchorMin_.x);
    size.y += pr.height * (anchorMax_.y - anchorMin_.y);
  }
  return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  Rect r = rect();
  return {transformPoint({r.xMin(), r.yMin(), 0}), transformPoint({r.xMin(), r.yMax(), 0}),
          transformPoint({r.xMax(), r.yMax(), 0}), transformPoint({r.xMax(), r.yMin(), 0})};
}

}  // namespace engine
