// The drawn humanoid model: torso, head, arms and legs as flat shapes, posed from the state
// of the animation state machine on the same object (idle, walk, jump, fall, climb, strike).
// The object's position is the figure's feet, its up axis the body's axis and its forward
// axis the facing. A figure can also be one half of the lying body (upper or lower).
#pragma once
#include <array>
#include <cstddef>
#include <memory>

#include "engine/anim/anim_controller.h"
#include "engine/anim/anim_state_machine.h"
#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace Morn::Entities::Visuals {

// Angles in degrees from hanging straight down, counter-clockwise positive while facing right;
// the lower segment's angle is relative to the upper one.
struct LimbPose {
  float upper = 0.0f;
  float lower = 0.0f;
};

struct HumanoidPose {
  LimbPose frontArm, backArm, frontLeg, backLeg;
  float lean = 0.0f;       // torso tilt forward, degrees
  float crouch = 0.0f;     // 0 standing .. 1 hips down by the thigh length
};

// How a pose is drawn: the idle breath's swing of the hands in screen pixels (negative:
// unknown, the breath moves smoothly).
struct HumanoidPoseOptions {
  float breathPixels = -1.0f;
};

// Names of the model's animator parameters and states, as the visual updaters set them.
struct HumanoidAnimator {
  static constexpr const char* Velocity = "Velocity";
  static constexpr const char* Expand = "Expand";
  static constexpr const char* IdleCycleOffset = "IdleCycleOffset";
  static constexpr const char* AimAngle = "AimAngle";
  static constexpr const char* ObstacleHeight = "ObstacleHeight";
  static constexpr const char* IsFalling = "IsFalling";
  static constexpr const char* IsJumping = "IsJumping";
  static constexpr const char* IsRidingPickup = "IsRidingPickup";
  static constexpr const char* Climb = "Climb";
  static constexpr const char* Attack = "Attack";
  static constexpr const char* LadderDirection = "LadderDirection";
  static constexpr const char* ExpandTop = "Expand_Top";
  static constexpr const char* ExpandBottom = "Expand_Bottom";

  // The one controller every humanoid model runs: Idle <-> Walk by Velocity, Jump and Fall
  // while their bools hold, Climb and Attack on their triggers, back to Idle at their end.
  [[nodiscard]] static std::shared_ptr<const engine::AnimController> controller();
  // The pose for the animator's current state and parameters.
  [[nodiscard]] static HumanoidPose pose(const engine::AnimStateMachine& animator, HumanoidPoseOptions options = {});
};

class HumanoidFigure : public engine::Renderer {
  ENGINE_TYPE(HumanoidFigure, "Morn.Entities.Visuals.HumanoidFigure", engine::Renderer)

 public:
  // Head: only the head, placed as on the upper half (shown while the head is whole).
  enum class Part { Whole, UpperHalf, LowerHalf, Head };

  static void reflect(engine::TypeBuilder<HumanoidFigure>& t);

  static constexpr int kHeadSegments = 14;
  static constexpr std::size_t kQuads = 10;  // torso, neck, two segments for each of four limbs
  static constexpr std::size_t kMaxVertices = 4 * kQuads + 1 + kHeadSegments;
  static constexpr std::size_t kMaxIndices = 6 * kQuads + 3 * kHeadSegments;

  Part part = Part::Whole;
  engine::Color skin{0.93f, 0.76f, 0.62f};
  engine::Color shirt{0.2f, 0.7f, 0.3f};
  engine::Color trousers{0.25f, 0.3f, 0.45f};
  // How far below the object's position the feet are (the upright model's root sits a half
  // body width above the capsule's lowest point).
  float footDrop = 0.0f;
  // Proportions in plane units.
  float legSegment = 0.3f;
  float torsoLength = 0.55f;
  float armSegment = 0.27f;
  float headRadius = 0.17f;
  float limbWidth = 0.11f;
  float torsoWidth = 0.3f;
  // Zombies reach forward with both arms while upright.
  bool armsForward = false;
  // The upper half of a lying body leaves its head to a separate Head figure.
  bool drawHead = true;
  // Arms that swing on their own (hinge bars): drawn along each bar's x axis from the shoulder.
  engine::Ref<engine::Transform> frontArmBar;
  engine::Ref<engine::Transform> backArmBar;

  // Fills the world-space triangles of `pose` at the object's placement; returns the vertex count.
  std::size_t buildTriangles(const HumanoidPose& pose, std::size_t& indexCount);
  [[nodiscard]] engine::Vec2 headCenter(const HumanoidPose& pose) const;

  [[nodiscard]] engine::Vec3 sortPoint() const override;
  void draw(engine::RenderDevice& device, const engine::Camera& camera, engine::WorldDrawBuffers& buffers) override;

  // Scratch filled per draw, never resized.
  std::array<engine::Vec3, kMaxVertices> vertices{};
  std::array<engine::Color, kMaxVertices> colors{};
  std::array<int, kMaxIndices> indices{};

 private:
  struct Frame {
    engine::Vec2 origin, up, right;  // right = the facing direction in the plane
    float z = 0.0f;
  };
  [[nodiscard]] Frame frame() const;
};

}  // namespace Morn::Entities::Visuals
