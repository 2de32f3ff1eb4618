// Small physics tools shared by the humanoid code: the depth convention that hides a
// humanoid's own colliders from its queries, extreme points of rotated circles and capsules,
// slider motors, and query buffers allocated once for the whole run.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/enum.h"
#include "engine/base/math/vec2.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_types.h"

namespace Morn::Entities::Humanoid {

ENGINE_ENUM_TYPED(Extremum, int32_t, (Minimum, -1), (Maximum, 1))

struct PhysicsHelper {
  static constexpr float noOverlapDepth = -1.0f;
  static constexpr float minimumOverlapDepth = -0.5f;
  static constexpr float overlapDepth = 0.0f;
  static constexpr float maximumOverlapDepth = std::numeric_limits<float>::max();
  static constexpr std::size_t kBufferSize = 100;

  // One query at a time (main thread); never resized.
  [[nodiscard]] static std::array<engine::RayHit2D, kBufferSize>& raycastHitResults();
  [[nodiscard]] static std::vector<engine::Collider2D*>& colliders();

  // The top (Maximum) or bottom (Minimum) of the circle along its body's up axis.
  [[nodiscard]] static engine::Vec2 getExtremumPoint(const engine::CircleCollider2D& collider, Extremum extremum);
  // The end of a capsule standing along its body's up axis.
  [[nodiscard]] static engine::Vec2 getExtremumPoint(const engine::CapsuleCollider2D& collider, Extremum extremum);
  // The local z of the collider's object.
  static void setColliderDepth(engine::Collider2D& collider, float depth);
  // Speed and maximum force; the motor switch stays as it was.
  static void setSliderJointMotor(engine::SliderJoint2D& joint, float speed, float force);
};

}  // namespace Morn::Entities::Humanoid
