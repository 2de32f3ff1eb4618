/*
 * Converts a link's load into colour channels that serve as data, and converts them back into a
 * visible tint. The base colour is worked out per link, then quantised per vertex, where a cable's
 * blue is replaced by the vertex height. Inputs are clamped on the way, so out-of-range loads
 * cannot overflow a byte.
 */
#include "vidade/visuals/vidade_link_color.h"

#include <algorithm>
#include <cmath>

namespace Vt::VavaveReriRIZ {

namespace {
// NaN needs its own case, since std::clamp would pass it through.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

std::uint8_t linkColorChannel(float value) {
  // nearbyint rounds half to even under the default rounding mode.
  return static_cast<std::uint8_t>(std::nearbyint(clamp01(value) * 255.0f));
}

engine::Color linkBaseColor(const LinkColorInput& in) {
  engine::Color c{1, 1, 1, 1};
  const float factor = in.broken ? 0.0f : clamp01(in.breakFactor);
  c.r = 1.0f - factor;
  if (in.cable)
    c.g = clamp01(in.sagStrength / 10.0f);
  else if (!in.broken)
    c.b = clamp01(in.textureScaleU / 100.0f);
  return c;
}

engine::Color32 linkVertexColor(const engine::Color& base, bool cable, float vertexY) {
  const float blue = cable ? clamp01(vertexY / 3.0f) : base.b;
  return {linkColorChannel(base.r), linkColorChannel(base.g), linkColorChannel(blue), 255};
}

// Compares rounded steps, not the difference: 0.500 and 0.503 both round to 64, while 0.504 rounds
// to 65. Alpha is ignored.
bool linkColorChanged(const engine::Color& previous, const engine::Color& next) {
  auto q = [](float v) { return std::lround(128.0f * v); };
  return q(previous.r) != q(next.r) || q(previous.g) != q(next.g) || q(previous.b) != q(next.b);
}

engine::Color displayColor(engine::Color material, const engine::Color& base, float dissolve) {
  // Red holds 1 minus the load, so this recovers it.
  const float load = 1.0f - clamp01(base.r);
  const engine::Color hot{0.92f, 0.16f, 0.10f, material.a};
  engine::Color c{material.r + (hot.r - material.r) * load, material.g + (hot.g - material.g) * load,
                  material.b + (hot.b - material.b) * load, material.a * (1.0f - clamp01(dissolve))};
  return c;
}

}  // namespace Vt::VavaveReriRIZ

namespace Vt::VavaveReriRIZ {

float cableVertexHeight(int j, float sag) {
  // Integer division gives both vertices of a pair the same sample: j = 10 and 11 give t = 0.5 and
  // height 0.
  const float t = static_cast<float>(j / 2) / static_cast<float>(kCableMeshSegments);
  return sag * (1.0f - 4.0f * t * (1.0f - t));
}

}  // namespace Vt::VavaveReriRIZ
