// Looks ahead of a stuck humanoid with a fan of horizontal rays, finds the largest free
// vertical gap in front of it and says whether to jump, climb or crouch into it.
#pragma once
#include <array>
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/physics2d/physics_types.h"
#include "entities/humanoid/gaps/gap_types.h"

namespace Morn::Entities::Humanoid {

class ObstacleGapSensor : public engine::HostBehaviour {
  ENGINE_TYPE(ObstacleGapSensor, "Morn.Entities.Humanoid.ObstacleGapSensor", engine::HostBehaviour)

 public:
  static constexpr int intervalCount = 20;

  // The look-ahead box in front of the capsule: rays run from its bottom up through `height`.
  struct LookAheadBox {
    engine::Vec2 bottom{};
    float width = 0.0f;
    float height = 0.0f;
  };

  ObstacleGapSensor();
  ObstacleGapSensor(const ObstacleGapSensor& o);

  [[nodiscard]] ObstacleGapSensorOutput updateSensor(const ObstacleGapSensorInput& input);
  [[nodiscard]] Interval detectGap(const ObstacleGapSensorInput& input);
  // On ground that rises in the facing direction, lifts the box above the slope. Returns true
  // when the slope fills the whole box: `gap` then holds the full free height and no ray is cast.
  [[nodiscard]] static bool takeInclineIntoAccount(const ObstacleGapSensorInput& input, LookAheadBox& box, Interval& gap);
  // Casts the step's interleaved fan of rays through the box into `raycasts`; returns their number.
  int raycastHorizontallyThroughBox(const ObstacleGapSensorInput& input, const LookAheadBox& box);
  // The decision for a found gap (steps 2 to 7 of the sensor), split out for tests.
  [[nodiscard]] static ObstacleGapSensorOutput decide(const ObstacleGapSensorInput& input, const Interval& gap);
  // Obstacles from the ray hits, with the floor first and the ceiling last.
  void computeIntervalsFromHits(const ObstacleGapSensorInput& input, int rayCount);
  [[nodiscard]] Interval getBiggestGap() const;

  [[nodiscard]] const std::vector<Interval>& intervals() const { return intervals_; }
  [[nodiscard]] std::array<engine::RayHit2D, intervalCount>& raycasts() { return raycasts_; }

 private:
  std::vector<Interval> intervals_;
  std::array<engine::RayHit2D, intervalCount> raycasts_{};
  std::array<engine::RayHit2D, 1> single_{};
};

}  // namespace Morn::Entities::Humanoid
