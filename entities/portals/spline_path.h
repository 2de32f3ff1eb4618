// A smooth path through control points (local to its object), walked by the fraction of its
// length: a Catmull-Rom curve sampled once into an arc-length table, so lookups allocate nothing.
#pragma once
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"

namespace Morn::Entities::Portals {

class SplinePath : public engine::HostBehaviour {
  ENGINE_TYPE(SplinePath, "Morn.Entities.SplinePath", engine::HostBehaviour)

 public:
  static constexpr int kSamplesPerSegment = 16;

  static void reflect(engine::TypeBuilder<SplinePath>& t);

  SplinePath() = default;
  SplinePath(const SplinePath& o) : engine::HostBehaviour(o), points(o.points) {}

  // Rebuilds the length table; call after changing `points`.
  void rebuild();
  // World position at `fraction` (clamped to 0..1) of the path's length.
  [[nodiscard]] engine::Vec2 evaluatePosition(float fraction) const;
  [[nodiscard]] float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }

  // Local to the object; two or more make a path.
  std::vector<engine::Vec2> points;

 protected:
  void onCreate() override { rebuild(); }

 private:
  [[nodiscard]] engine::Vec2 localAt(float fraction) const;
  std::vector<engine::Vec2> samples_;
  std::vector<float> cumulative_;
};

}  // namespace Morn::Entities::Portals
