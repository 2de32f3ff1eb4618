/*
 * Turns separately keyed colour and alpha into one colour for a given time. setKeys puts both
 * lists in the state that sample relies on: at least one key, times in [0, 1], ascending order.
 * evaluate then runs the same search over each list and joins the results.
 */
#include "engine/base/curves/gradient.h"

#include <algorithm>

#include "engine/base/math/mathf.h"

namespace engine {
namespace {

// Value at t from keys sorted by time: held before the first and after the last key;
// Blend interpolates linearly, Fixed takes the first key at or after t.
template <class Key, class Get, class Mix>
auto sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Mix mix) {
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  // Both ends are handled above, so a key precedes hi, and it lies strictly before t, which keeps
  // the divisor below positive. With keys at 0.2 and 0.6, t = 0.3 gives u = 0.1 / 0.4 = 0.25.
  auto hi = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float v) { return k.time < v; });
  if (mode == GradientMode::Fixed || hi->time == t) return get(*hi);
  const Key& a = *(hi - 1);
  const float u = (t - a.time) / (hi->time - a.time);
  return mix(get(a), get(*hi), u);
}

}  // namespace

Gradient::Gradient() { setKeys({}, {}); }

void Gradient::setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  if (colorKeys.empty()) colorKeys.push_back({Color::white(), 0.0f});
  if (alphaKeys.empty()) alphaKeys.push_back({1.0f, 0.0f});
  for (auto& k : colorKeys) k.time = mathf::clamp01(k.time);
  for (auto& k : alphaKeys) k.time = mathf::clamp01(k.time);
  // Stable, so keys sharing a time keep the caller's order, which decides the direction of a hard
  // step.
  std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::evaluate(float time) const {
  Color c = sample(
      colorKeys_, time, mode, [](const GradientColorKey& k) { return k.color; },
      [](Color a, Color b, float u) { return a + (b - a) * u; });
  // Replaces whatever alpha the colour keys carried.
  c.a = sample(
      alphaKeys_, time, mode, [](const GradientAlphaKey& k) { return k.alpha; },
      [](float a, float b, float u) { return a + (b - a) * u; });
  return c;
}

}  // namespace engine
