/*
 * Measures the free space ahead of a humanoid and judges what it allows. A box as tall as the body
 * is lifted over rising ground and sampled with horizontal rays, neighbouring hits are merged into
 * obstacles, and the widest stretch between them is compared with the limits. Rays and intervals
 * live in members that each query reuses, so the steps must run in that order and one query must
 * finish before the next starts. When a slope fills the box, both keep the previous query's
 * content.
 */
#include "entities/humanoid/gaps/obstacle_gap_sensor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/physics2d/physics_world.h"
#include "entities/directions/direction.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/overlap/physics_helper.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/stepper/physics_stepper.h"
#include "utils/veltane_profiling.h"

namespace Morn::Entities::Humanoid {

// Two extra places for the floor and ceiling entries, so queries don't have to allocate.
ObstacleGapSensor::ObstacleGapSensor() { intervals_.reserve(intervalCount + 2); }

ObstacleGapSensor::ObstacleGapSensor(const ObstacleGapSensor& o) : engine::HostBehaviour(o) {
  intervals_.reserve(intervalCount + 2);
}

ObstacleGapSensorOutput ObstacleGapSensor::decide(const ObstacleGapSensorInput& input, const Interval& gap) {
  ObstacleGapSensorOutput out;
  // Too low to fit: all answers stay false and the gap stays zeroed.
  if (gap.maximum - gap.minimum < input.minimumGapHeight) return out;
  // Step height from the feet to the gap's lower edge, 0 if that edge lies below the feet.
  const float h = std::clamp(gap.minimum - input.capsuleBottom.y, 0.0f, std::numeric_limits<float>::max());
  // With limits 0.005, 0.1 and 1.0, a step of 0.4 is climbed, 0.05 is jumped and 0.003 is ignored.
  // Exactly 0.1 counts as a climb, so the two never hold together.
  out.canClimb = input.minimumClimbHeight <= h && h <= input.maximumClimbHeight;
  out.canJump = input.minimumJumpHeight < h && h < input.minimumClimbHeight && input.capsuleBottom.y < gap.minimum;
  // Independent of the step. A gap that reaches the ceiling entry has exactly the capsule's top as
  // maximum, so it asks for no crouch.
  out.shouldCrouch = gap.maximum < input.capsuleTop.y;
  out.gap = gap;
  return out;
}

ObstacleGapSensorOutput ObstacleGapSensor::updateSensor(const ObstacleGapSensorInput& input) {
  auto scope = Vt::Essentials::VeltaneProfiling::profile("ObstacleGapSensor.UpdateSensor", this);
  return decide(input, detectGap(input));
}

Interval ObstacleGapSensor::detectGap(const ObstacleGapSensorInput& input) {
  LookAheadBox box{input.capsuleBottom, input.lookAheadDistance + input.capsuleRadius,
                   input.capsuleTop.y - input.capsuleBottom.y};
  Interval steep{};
  if (takeInclineIntoAccount(input, box, steep)) return steep;
  computeIntervalsFromHits(input, raycastHorizontallyThroughBox(input, box));
  return getBiggestGap();
}

bool ObstacleGapSensor::takeInclineIntoAccount(const ObstacleGapSensorInput& input, LookAheadBox& box, Interval& gap) {
  const PhysicsEntity_Humanoid* h = input.humanoid;
  if (!h || !h->grounded()) return false;
  const Directions::Direction look = h->lookDirection();
  const engine::Vec2 n = h->groundHit().normal;
  // The normal turned clockwise by 90 degrees, which points right on walkable ground. A normal of
  // (-0.6, 0.8) gives (0.8, 0.6), about +36.9 degrees, rising to the right; walking left, the sign
  // is reversed.
  const engine::Vec2 tangent{n.y, -n.x};
  const float a = engine::signedAngle({1.0f, 0.0f}, tangent);
  const bool rising = (look == Directions::Direction::Right && a > 0.0f) || (look == Directions::Direction::Left && a < 0.0f);
  if (!rising) return false;
  // Height the slope gains over the box: 36.9 degrees over a width of 0.5 gives about 0.375.
  const float rise = std::tan(std::fabs(a) * 3.14159265358979f / 180.0f) * box.width;
  if (rise >= box.height) {
    // The gap starts at the feet and ends at the head, so with the default limits decide() asks
    // for nothing and the slope is simply walked.
    gap = {box.bottom.y, input.capsuleTop.y, h->groundHit().collider};
    return true;
  }
  // The extra 0.1 keeps the lowest rays clear of the slope. Bottom and height change by the same
  // amount, so the top stays put.
  box.bottom.y += rise + 0.1f;
  box.height -= rise + 0.1f;
  return false;
}

int ObstacleGapSensor::raycastHorizontallyThroughBox(const ObstacleGapSensorInput& input, const LookAheadBox& box) {
  const PhysicsEntity_Humanoid* h = input.humanoid;
  const Directions::Direction look = h ? h->lookDirection() : Directions::Direction::Right;
  const float s = box.height / static_cast<float>(intervalCount);
  // Odd steps cast 20 rays through the middles of the bands, even steps 19 along their borders, so
  // two steps together sample at half the spacing. For a height of 2 the first ray lies 0.05 or
  // 0.1 above the bottom.
  const bool odd = (Vt::GameSDK::ConsistentPhysics::PhysicsStepper::step() & 1) != 0;
  const int n = odd ? intervalCount : intervalCount - 1;
  const float first = odd ? box.bottom.y + s / 2.0f : box.bottom.y + s;
  engine::PhysicsWorld2D* world = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics();
  if (!world && h) world = &engine::PhysicsWorld2D::of(h->sceneObject());
  engine::ContactFilter2D filter;
  filter.useTriggers = false;
  filter.setLayerMask(input.layerMask);
  filter.setDepth(PhysicsHelper::minimumOverlapDepth, PhysicsHelper::maximumOverlapDepth);
  const engine::Vec2 dir = Directions::Morn_DirectionExtensions::getDirectionVector(look);
  for (int i = 0; i < n; ++i) {
    // Reset first, since a null collider is what marks a miss; an old hit would otherwise show up
    // as an obstacle. Without a world all rays count as misses.
    raycasts_[static_cast<std::size_t>(i)] = {};
    if (!world) continue;
    const engine::Vec2 origin{box.bottom.x, first + static_cast<float>(i) * s};
    if (world->raycast(origin, dir, box.width, filter, std::span<engine::RayHit2D>(single_)) > 0)
      raycasts_[static_cast<std::size_t>(i)] = single_[0];
  }
  return n;
}

void ObstacleGapSensor::computeIntervalsFromHits(const ObstacleGapSensorInput& input, int n) {
  intervals_.clear();
  // Zero-height entry at the feet, so the space below the first obstacle is measured too.
  intervals_.emplace_back(input.capsuleBottom.y, input.capsuleBottom.y, nullptr);
  auto hit = [&](int k) { return raycasts_[static_cast<std::size_t>(k)].collider != nullptr; };
  auto at = [&](int k) -> const engine::RayHit2D& { return raycasts_[static_cast<std::size_t>(k)]; };
  int i = 0;
  while (i < n) {
    if (!hit(i) || i == n - 1) {
      ++i;
      continue;
    }
    const int firstRay = i;
    int last = i;
    for (int j = i + 1;; ++j) {
      if (j == n - 1 || !hit(j)) {
        // A run of hits becomes one obstacle. Hits at heights 0.05 to 0.35 give that interval with
        // the topmost hit's collider; a single hit gives one of zero height, which still divides
        // the space.
        const float y0 = at(firstRay).point.y, y1 = at(last).point.y;
        intervals_.emplace_back(std::min(y0, y1), std::max(y0, y1), at(last).collider);
        // The ray right after the one that ended the run is not examined.
        i = j + 2;
        break;
      }
      last = j;
    }
  }
  intervals_.emplace_back(input.capsuleTop.y, input.capsuleTop.y, nullptr);
}

Interval ObstacleGapSensor::getBiggestGap() const {
  Interval best{0.0f, 0.0f, nullptr};
  float bestSize = 0.0f;
  for (std::size_t k = 0; k + 1 < intervals_.size(); ++k) {
    const float gap = intervals_[k + 1].minimum - intervals_[k].maximum;
    // Strictly greater, so of two equal gaps the lower one wins. With feet at 0, an obstacle from
    // 0.05 to 0.35 and the head at 1.8, the gaps are 0.05 and 1.45, and 0.35 to 1.8 is returned.
    if (gap > 0.0f && gap > bestSize) {
      bestSize = gap;
      // The collider is the one below the gap, the obstacle to get onto; it is null when the gap
      // starts at the feet.
      best = {intervals_[k].maximum, intervals_[k + 1].minimum, intervals_[k].collider};
    }
  }
  return best;
}

}  // namespace Morn::Entities::Humanoid
