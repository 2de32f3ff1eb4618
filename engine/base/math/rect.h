// Axis-aligned 2D rectangle given by its minimum corner and size (screen and UI areas).
#pragma once
#include <algorithm>

#include "engine/base/math/vec2.h"

namespace engine {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(Vec2 position, Vec2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect minMax(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr Vec2 position() const { return {x, y}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  // Min/max over both corners, so a negative size still gives the right edges.
  constexpr float xMin() const { return std::min(x, x + width); }
  constexpr float yMin() const { return std::min(y, y + height); }
  constexpr float xMax() const { return std::max(x, x + width); }
  constexpr float yMax() const { return std::max(y, y + height); }
  constexpr Vec2 min() const { return {xMin(), yMin()}; }
  constexpr Vec2 max() const { return {xMax(), yMax()}; }

  // Half-open: the max edges are outside.
  constexpr bool contains(Vec2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  // Open overlap: rectangles that only touch do not overlap.
  constexpr bool overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  constexpr bool operator==(const Rect& o) const = default;
};

}  // namespace engine
