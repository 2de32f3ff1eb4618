// The link and joint passes of the force evaluation, four (SSE2) or eight (AVX2) links or joints
// at a time and branch-free, over links stored as structure-of-arrays with their material
// constants folded in. Every path gives exactly the bits of the scalar evaluation.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"

namespace Vt::VidadePhysics {

enum class VidadeKernel : std::int32_t { Auto = 0, Scalar = 1, Sse2 = 2, Avx2 = 3 };

// Whether this processor runs `kernel` (Scalar, Sse2 and Auto always).
[[nodiscard]] bool kernelSupported(VidadeKernel kernel);
// Test and benchmark hook: solvers use `kernel` from their next evaluation on; Auto picks the
// widest the processor runs. Returns false and changes nothing for an unsupported kernel.
bool forceKernel(VidadeKernel kernel);
// The kernel evaluations use now: never Auto.
[[nodiscard]] VidadeKernel activeKernel();
[[nodiscard]] const char* kernelName(VidadeKernel kernel);

// Joints are summed in groups of this many. Each group owns rows of one force slot per joint:
// row k holds, for every joint of the group, the force of its k-th link in ascending link
// order, or -0 (which adds nothing, not even to a signed zero) past the joint's last link.
inline constexpr int kJointGroup = 8;

// A joint's position and velocity side by side: one load gives a link end everything it reads.
struct alignas(16) JointMotion {
  engine::Vec2 position;
  engine::Vec2 velocity;
};

// Per-link values that stay the same from step to step, computed by the same expressions the
// scalar evaluation uses, so folding them in changes no bit.
struct LinkConstants {
  const std::int32_t* jointFrom = nullptr;
  const std::int32_t* jointTo = nullptr;
  const float* originalLength = nullptr;
  const float* kStretch = nullptr;         // forceLinearStretching
  const float* kCompress = nullptr;        // forceLinearCompressing
  const float* reference = nullptr;        // max(originalLength, minimumLengthForSpringForce)
  const float* breakStretchNeg = nullptr;  // -breakForceStretching
  const float* breakCompress = nullptr;    // breakForceCompressing
  const float* rebound = nullptr;          // reboundForceReduction
  const float* dampStretch = nullptr;      // kStretch * (originalLength * massPerLength) * (velocityDamping / -1e6)
  const float* dampCompress = nullptr;     // the same with kCompress
  // The force slots of the link's two ends (the same force goes to both; the row's subtract
  // bit tells jointFrom's sum to take it away).
  const std::int32_t* slotFrom = nullptr;
  const std::int32_t* slotTo = nullptr;
};

struct LinkPassArgs {
  LinkConstants links;
  const JointMotion* motion = nullptr;
  const float* inBreakFactor = nullptr;
  const bool* inBroken = nullptr;
  float* outBreakFactor = nullptr;
  bool* outBroken = nullptr;
  engine::Vec2* slots = nullptr;  // force on jointTo at both ends' slots
  float deltaLengthThreshold = 0.0f;
  float forceIncreasePower = 1.0f;
  float smoothingDecay = 0.0f;
  bool smoothing = false;       // breakForceSmoothing > 0
  bool evaluateBreaks = false;  // deltaTime > 0
};

// v' = v + a h; x' = x + v' h per joint right after its acceleration (positions null: none).
struct JointIntegration {
  const engine::Vec2* positions = nullptr;
  const engine::Vec2* velocities = nullptr;
  engine::Vec2* outPositions = nullptr;
  engine::Vec2* outVelocities = nullptr;
  engine::Vec2* savePositions = nullptr;  // null: no copy of the input kept
  engine::Vec2* saveVelocities = nullptr;
  JointMotion* outMotion = nullptr;  // the integrated joint again, for the next link pass
  float deltaTime = 0.0f;
};

struct JointPassArgs {
  const std::int32_t* groupRowStart = nullptr;  // per joint group its first row, then the end
  const std::uint8_t* rowSubtract = nullptr;    // per row: bit l set when joint l takes the force away
  const engine::Vec2* slots = nullptr;          // kJointGroup per row
  const float* masses = nullptr;
  const bool* isStatic = nullptr;  // one byte per joint
  const engine::Vec2* velocities = nullptr;
  const engine::Vec2* externalForces = nullptr;
  engine::Vec2* jointForces = nullptr;
  engine::Vec2* accelerations = nullptr;
  JointIntegration integration;
  engine::Vec2 gravity;
  float maximumAcceleration = 0.0f;
  float drag = 0.0f;
  float dragMaxVelocity = 0.0f;
  float dragVelocityPower = 0.0f;
  float maxDragGrowth = 0.0f;
  float jointForcesMultiplier = 0.0f;
  bool clearJointForces = false;  // the joint forces start from zero (a solve's first evaluation)
};

// Joints without a usable mass seen by a pass, and the first of them (-1: none).
struct BadMassCount {
  int count = 0;
  int first = -1;
};

namespace detail {
// Evaluate links from `begin` in whole vectors (joints in whole groups, `begin` at a group
// start) and return where they stopped; the caller evaluates the rest with the scalar code.
int linkPassSse2(const LinkPassArgs& args, int begin, int end);
int linkPassAvx2(const LinkPassArgs& args, int begin, int end);
int jointPassSse2(const JointPassArgs& args, int begin, int end, BadMassCount& bad);
int jointPassAvx2(const JointPassArgs& args, int begin, int end, BadMassCount& bad);
}  // namespace detail

}  // namespace Vt::VidadePhysics
