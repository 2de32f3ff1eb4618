/*
 * Reads the light slots from the global shader values and adds each usable one to the picture as a
 * soft disc. lit filters and packs the slots, and draw projects each result to the screen, builds
 * a ringed disc in the shared buffers and submits it additively, so overlapping lights sum.
 * Nothing is cached between calls except the slot names, so a changed global shows at the next
 * draw.
 */
#include "engine/render/point_lights.h"

#include <cmath>
#include <string>

#include "engine/base/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/global_shader_values.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

struct SlotNames {
  std::string slot, position, range, color;
};

// Built once on first use and never changed afterwards, which keeps the pointers handed out by
// slotName valid.
const std::array<SlotNames, PointLights::kSlots>& names() {
  static const std::array<SlotNames, PointLights::kSlots> n = [] {
    std::array<SlotNames, PointLights::kSlots> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i].slot = "PointLight" + std::to_string(i + 1);
      out[i].position = out[i].slot + "Position";
      out[i].range = out[i].slot + "Range";
      out[i].color = out[i].slot + "Color";
    }
    return out;
  }();
  return n;
}

// Rings of the light's disc: its strength falls as (1 - d^2)^2 of the distance over the range.
constexpr int kSegments = 40;
// Distances as fractions of the range. falloff gives about 1, 0.88, 0.56, 0.19 and 0 for them, so
// the rim meets the picture without an edge.
constexpr float kRings[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

float falloff(float d) {
  const float k = 1.0f - d * d;
  return k > 0 ? k * k : 0.0f;
}

}  // namespace

const char* PointLights::slotName(std::size_t slot) { return slot < kSlots ? names()[slot].slot.c_str() : ""; }

std::size_t PointLights::lit(std::array<PointLightValue, kSlots>& out) {
  std::size_t n = 0;
  for (const SlotNames& s : names()) {
    const std::optional<Vec4> p = ShaderGlobals::getVector(s.position);
    const float range = ShaderGlobals::floatOr(s.range, 0.0f);
    const Color c = ShaderGlobals::colorOr(s.color, Color{0, 0, 0, 0});
    // The negated test also rejects a NaN range, and an infinite one would give no usable radius.
    // Skipped slots leave no gap, so an index in out isn't a slot number.
    if (!p || !(range > 0.0f) || !std::isfinite(range) || c.a <= 0.0f || (c.r <= 0 && c.g <= 0 && c.b <= 0)) continue;
    out[n++] = {Vec3{p->x, p->y, p->z}, range, c};
  }
  return n;
}

void PointLights::draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& b) {
  std::array<PointLightValue, kSlots> lights;
  const std::size_t count = lit(lights);
  for (std::size_t l = 0; l < count; ++l) {
    const PointLightValue& light = lights[l];
    const Vec3 centre = camera.worldToScreenPoint(light.position);
    // A light nearer than the near plane or behind the camera is left out whole, even if its range
    // reaches into view.
    if (centre.z < camera.nearClipPlane) continue;
    // The radius on screen: the screen distance to a point one range to the side.
    const Vec3 side = camera.worldToScreenPoint(light.position + Vec3{light.range, 0, 0});
    const float radius = std::hypot(side.x - centre.x, side.y - centre.y);
    // Drops discs too small to see, and a NaN radius too.
    if (!(radius > 0.5f)) continue;
    b.vertices.clear();
    b.indices.clear();
    for (float ring : kRings) {
      const float strength = falloff(ring) * light.color.a;
      const Color c{light.color.r, light.color.g, light.color.b, strength};
      // The centre needs one vertex, so a disc has 1 + 4 * 40 = 161.
      const int points = ring == 0.0f ? 1 : kSegments;
      for (int i = 0; i < points; ++i) {
        const float a = static_cast<float>(i) * 2.0f * mathf::kPi / kSegments;
        b.vertices.push_back({Vec2{centre.x + std::cos(a) * radius * ring, centre.y + std::sin(a) * radius * ring}, c, {}});
      }
    }
    // The centre fan, then quads between neighbouring rings.
    for (int i = 0; i < kSegments; ++i) {
      // The modulo joins segment 39 back to segment 0 and closes the ring.
      const int j = (i + 1) % kSegments;
      b.indices.insert(b.indices.end(), {0, 1 + i, 1 + j});
    }
    for (std::size_t r = 1; r + 1 < std::size(kRings); ++r) {
      // Ring r starts at vertex 1 + (r - 1) * 40: for r = 1, inner is 1 and outer is 41.
      const int inner = 1 + static_cast<int>(r - 1) * kSegments, outer = inner + kSegments;
      for (int i = 0; i < kSegments; ++i) {
        const int j = (i + 1) % kSegments;
        b.indices.insert(b.indices.end(), {inner + i, outer + i, outer + j, inner + i, outer + j, inner + j});
      }
    }
    device.drawAdditive(b.vertices, b.indices);
  }
  // Leaves the shared buffers empty for whoever fills them next.
  b.vertices.clear();
  b.indices.clear();
}

}  // namespace engine
