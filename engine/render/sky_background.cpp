/*
 * Computes the sky colour at a normalised viewport point and paints a rectangle by sampling that
 * colour on a grid of vertices. skyColorAt reads its settings from the global shader values on
 * each call, so a changed global shows in the next draw with no cache to refresh.
 * drawSkyBackground lays down one flat fill, then draws the grid over it. Its vertex and index
 * lists are static and refilled per call, so two calls must not overlap.
 */
#include "engine/render/sky_background.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/global_shader_values.h"
#include "engine/render/render_device.h"

namespace engine {

namespace {
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

Color skyColorAt(Vec2 v, Color fallback) {
  using G = ShaderGlobals;
  const Color bottom = G::colorOr(G::kSkyBottomColor, fallback);
  // With a bottom colour alone the gradient is flat in that colour; with neither set, both ends
  // are the fallback.
  const Color top = G::colorOr(G::kSkyTopColor, bottom);
  const float height = G::floatOr(G::kSkyGradientHeight, 1.0f);
  const float power = G::floatOr(G::kSkyGradientPower, 1.0f);
  // A height of 0.5 reaches the top colour halfway up: v.y 0.25 gives t 0.5, and from v.y 0.5 on
  // the clamp holds t at 1. A height of zero or less skips the division and gives the top colour
  // everywhere.
  float t = height > 0.0f ? std::clamp(v.y / height, 0.0f, 1.0f) : 1.0f;
  if (power > 0.0f && power != 1.0f) t = std::pow(t, power);
  Color c = mix(bottom, top, t);
  // The haze: an elliptic glow around its position, its strength the haze colour's alpha.
  if (auto haze = G::getColor(G::kSkyHazeColor)) {
    const Vec4 pos = G::vectorOr(G::kHazePosition, Vec4(0.5f, 0.0f, 0, 0));
    const Vec4 scale = G::vectorOr(G::kHazeScale, Vec4(1.0f, 0.3f, 0, 0));
    const float dx = scale.x > 0.0f ? (v.x - pos.x) / scale.x : 0.0f;
    // A vertical scale of zero or less gives dy 1, which makes w zero and hides the haze; the same
    // for the horizontal scale gives dx 0, a band across the full width.
    const float dy = scale.y > 0.0f ? (v.y - pos.y) / scale.y : 1.0f;
    const float w = std::max(0.0f, 1.0f - dx * dx - dy * dy) * std::clamp(haze->a, 0.0f, 1.0f);
    c = mix(c, Color{haze->r, haze->g, haze->b, c.a}, w);
  }
  const float b = std::max(0.0f, G::floatOr(G::kSkyBrightness, 1.0f));
  return {std::min(1.0f, c.r * b), std::min(1.0f, c.g * b), std::min(1.0f, c.b * b), 1.0f};
}

void drawSkyBackground(RenderDevice& device, Rect px, Color fallback) {
  // A coarse grid of vertex colours: the gradient and the glow are smooth enough at this size.
  constexpr int kColumns = 12, kRows = 24;
  static std::vector<UiVertex> vertices;
  static std::vector<int> indices;
  vertices.clear();
  indices.clear();
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kColumns; ++c) {
      const Vec2 v{static_cast<float>(c) / kColumns, static_cast<float>(r) / kRows};
      vertices.push_back({{px.x + v.x * px.width, px.y + v.y * px.height}, skyColorAt(v, fallback), {0, 0}});
    }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // Rows hold 13 vertices, one more than the cells, so r 1 and c 2 give a 15, b 16, d 28 and e
      // 29.
      const int a = r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
      for (int i : {a, d, e, a, e, b}) indices.push_back(i);
    }
  // Opaque underneath, so a texture target gets no see-through seams.
  device.replaceRect(px, skyColorAt({0.5f, 0.0f}, fallback));
  device.drawTriangles(nullptr, vertices, indices);
}

}  // namespace engine
