/*
 * Turns control points into a curve that is walked by distance. rebuild() stores samples of the
 * curve and the running length at each; localAt() searches those lengths and blends two
 * neighbouring samples, and evaluatePosition() moves the result into the world. Lookups read the
 * tables alone, so changed points have no effect until rebuild() runs.
 */
#include "entities/portals/spline_path.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Morn::Entities::Portals {

void SplinePath::reflect(engine::TypeBuilder<SplinePath>& t) { t.field("points", &SplinePath::points); }

namespace {
engine::Vec2 catmullRom(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}
}  // namespace

void SplinePath::rebuild() {
  samples_.clear();
  cumulative_.clear();
  if (points.empty()) return;
  const int n = static_cast<int>(points.size());
  samples_.push_back(points[0]);
  for (int i = 0; i + 1 < n; ++i) {
    const engine::Vec2 p0 = points[std::max(i - 1, 0)], p1 = points[i], p2 = points[i + 1];
    const engine::Vec2 p3 = points[std::min(i + 2, n - 1)];
    // Starts at 1 because step 0 is the point already stored; three control points give 1 + 2 * 16
    // = 33 samples.
    for (int s = 1; s <= kSamplesPerSegment; ++s)
      samples_.push_back(catmullRom(p0, p1, p2, p3, static_cast<float>(s) / kSamplesPerSegment));
  }
  cumulative_.push_back(0.0f);
  for (std::size_t i = 1; i < samples_.size(); ++i)
    cumulative_.push_back(cumulative_.back() + (samples_[i] - samples_[i - 1]).magnitude());
}

engine::Vec2 SplinePath::localAt(float fraction) const {
  if (samples_.empty()) return {};
  if (samples_.size() == 1 || length() <= 0.0f) return samples_[0];
  const float d = std::clamp(fraction, 0.0f, 1.0f) * length();
  // Finds the first length beyond d. Entry 0 is 0 and d is not negative, so i is at least 1: with
  // lengths 0, 2, 5 and d = 3, i is 2 and t is 1/3.
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  if (it == cumulative_.end()) return samples_.back();
  const std::size_t i = static_cast<std::size_t>(it - cumulative_.begin());
  const float segment = cumulative_[i] - cumulative_[i - 1];
  const float t = segment > 0.0f ? (d - cumulative_[i - 1]) / segment : 0.0f;
  return samples_[i - 1] + (samples_[i] - samples_[i - 1]) * t;
}

engine::Vec2 SplinePath::evaluatePosition(float fraction) const {
  const engine::Vec2 l = localAt(fraction);
  const engine::Vec3 w = sceneObject().transform().transformPoint({l.x, l.y, 0.0f});
  return {w.x, w.y};
}

}  // namespace Morn::Entities::Portals
