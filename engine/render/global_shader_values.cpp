/*
 * Computes fog and stores named global values in one process-wide Store. Setters raise a version
 * number only when a value really changes, so code that re-applies the same values each frame does
 * not trigger observers that compare it. Getters return copies, or nothing for an unknown name.
 * The store does no locking.
 */
#include "engine/render/global_shader_values.h"

#include <algorithm>
#include <cmath>

#include "engine/base/static_reset.h"

namespace engine {

float FogSettings::visibility(float depth) const {
  if (!enabled) return 1.0f;
  // Points behind the viewer count as depth 0.
  const float d = std::max(0.0f, depth);
  float f = 1.0f;
  switch (mode) {
    case FogMode::Linear: {
      const float span = endDistance - startDistance;
      // Example: from 0 to 300, depth 75 leaves 0.75. When the end is not beyond the start, the
      // fade becomes a hard step at endDistance.
      f = span > 0.0f ? (endDistance - d) / span : (d < endDistance ? 1.0f : 0.0f);
      break;
    }
    case FogMode::Exponential: f = std::exp(-density * d); break;
    case FogMode::ExponentialSquared: {
      const float k = density * d;
      // Thinner near and denser far than the plain exponential: at density 0.01, depth 50 leaves
      // about 0.78 against 0.61, and both leave about 0.37 at depth 100.
      f = std::exp(-k * k);
      break;
    }
  }
  // Linear fog goes above 1 before startDistance and below 0 past endDistance.
  return std::clamp(f, 0.0f, 1.0f);
}

Color FogSettings::apply(Color c, float depth) const {
  if (!enabled) return c;
  const float v = visibility(depth);
  // Blends from the fog colour towards c: fog 0.5, c 1.0 and visibility 0.75 give 0.875.
  return {color.r + (c.r - color.r) * v, color.g + (c.g - color.g) * v, color.b + (c.b - color.b) * v, c.a};
}

struct ShaderGlobals::Store {
  // std::less<> allows lookups by string_view without building a std::string.
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Vec4, std::less<>> vectors;
  std::map<std::string, Color, std::less<>> colors;
  FogSettings fog;
  std::uint64_t version = 0;
};

ShaderGlobals::Store& ShaderGlobals::store() {
  static Store s;
  // Registers the reset once, on first use of the store.
  static const bool registered = [] {
    StaticReset::add("engine.ShaderGlobals", [] { ShaderGlobals::clear(); });
    return true;
  }();
  (void)registered;
  return s;
}

namespace {
// Stores without allocating once the name exists (values are re-applied every frame).
template <class Map, class V>
bool put(Map& map, const std::string& name, V value) {
  // Returns true when the map changed, which tells setFloat whether to raise the version.
  auto it = map.find(name);
  if (it == map.end()) {
    map.emplace(name, value);
    return true;
  }
  if (it->second == value) return false;
  it->second = value;
  return true;
}
template <class Map>
auto get(const Map& map, std::string_view name) -> std::optional<typename Map::mapped_type> {
  auto it = map.find(name);
  if (it == map.end()) return std::nullopt;
  return it->second;
}
}  // namespace

void ShaderGlobals::setFloat(const std::string& name, float value) {
  if (put(store().floats, name, value)) ++store().version;
}
void ShaderGlobals::setVector(const std::string& name, Vec4 value) {
  auto& map = store().vectors;
  auto it = map.find(name);
  // Vec4's == is approximate: compare exactly, so every real change counts.
  if (it != map.end() && it->second.x == value.x && it->second.y == value.y && it->second.z == value.z &&
      it->second.w == value.w)
    return;
  map[name] = value;
  ++store().version;
}
void ShaderGlobals::setColor(const std::string& name, Color value) {
  auto& map = store().colors;
  auto it = map.find(name);
  // Channels are compared exactly, so even a tiny change is stored and counted, while an identical
  // colour leaves the version alone.
  if (it != map.end() && it->second.r == value.r && it->second.g == value.g && it->second.b == value.b &&
      it->second.a == value.a)
    return;
  map[name] = value;
  ++store().version;
}
std::optional<float> ShaderGlobals::getFloat(std::string_view name) { return get(store().floats, name); }
std::optional<Vec4> ShaderGlobals::getVector(std::string_view name) { return get(store().vectors, name); }
std::optional<Color> ShaderGlobals::getColor(std::string_view name) { return get(store().colors, name); }
float ShaderGlobals::floatOr(std::string_view name, float fallback) { return getFloat(name).value_or(fallback); }
Vec4 ShaderGlobals::vectorOr(std::string_view name, Vec4 fallback) { return getVector(name).value_or(fallback); }
Color ShaderGlobals::colorOr(std::string_view name, Color fallback) { return getColor(name).value_or(fallback); }
std::uint64_t ShaderGlobals::version() { return store().version; }

void ShaderGlobals::clear() {
  Store& s = store();
  s.floats.clear();
  s.vectors.clear();
  s.colors.clear();
  s.fog = FogSettings{};
  // The version goes up rather than back to 0, so an observer holding an older number still
  // notices the clear.
  ++s.version;
}

// Edits through this reference do not raise version(), so a user of the fog has to read the
// settings themselves. clear() assigns in place, which keeps the reference valid.
FogSettings& ShaderGlobals::fog() { return store().fog; }

}  // namespace engine
