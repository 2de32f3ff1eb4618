// The per-vertex colour a link mesh carries: red = 1 - break factor, green = a cable's sag
// strength / 10 (else 1), blue = a cable vertex's height / 3 or the texture scale / 100,
// alpha = 1; stored 8 bits a channel. Our own world renderer has no shader that reads these
// channels as data, so `displayColor` turns them into the tint the player sees.
#pragma once
#include <cstdint>

#include "engine/base/math/color.h"

namespace Vt::VavaveReriRIZ {

struct LinkColorInput {
  float breakFactor = 0.0f;  // 0 = no load, 1 = about to break
  bool broken = false;
  bool cable = false;
  float sagStrength = 0.0f;     // cables only
  float textureScaleU = 1.0f;   // other links
};

// One channel as stored: clamped to [0, 1], times 255, rounded to nearest, ties to even.
[[nodiscard]] std::uint8_t linkColorChannel(float value);

// The colour before the per-vertex blue of a cable (a broken link reads as unloaded).
[[nodiscard]] engine::Color linkBaseColor(const LinkColorInput& in);
// The stored colour of one vertex at height `vertexY` in the link mesh.
[[nodiscard]] engine::Color32 linkVertexColor(const engine::Color& base, bool cable, float vertexY);

// Changes below 1/128 of a channel are not written again (cables always are).
[[nodiscard]] bool linkColorChanged(const engine::Color& previous, const engine::Color& next);

// What the player sees: the material's colour shading to red as the load nears breaking,
// fading out by `dissolve` (0..1) once broken.
[[nodiscard]] engine::Color displayColor(engine::Color material, const engine::Color& base, float dissolve);

}  // namespace Vt::VavaveReriRIZ

namespace Vt::VavaveReriRIZ {

// The link mesh the colours are written for: a beam is one quad (4 vertices); a cable a strip
// of kCableMeshSegments segments, two vertices per sample along it.
inline constexpr int kCableMeshSegments = 10;
[[nodiscard]] constexpr int linkMeshVertexCount(bool cable) { return cable ? 2 * (kCableMeshSegments + 1) : 4; }
// Height of cable vertex `j` above the sag's lowest point (ends at `sag`, the middle at 0).
[[nodiscard]] float cableVertexHeight(int j, float sag);

}  // namespace Vt::VavaveReriRIZ
