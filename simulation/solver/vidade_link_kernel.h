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
};

struct LinkPassArgs {
  LinkConstants links;
  const engine::Vec2* positions = nullptr;
  const engine::Vec2* velocities = nullptr;
  const float* inBreakFactor = nullptr;
  const bool* inBroken = nullptr;
  float* outBreakFactor = nullptr;
  bool* outBroken = nullptr;
  float* forceX = nullptr;  // force on jointTo; jointFrom gets the negative
  float* forceY = nullptr;
  float deltaLengthThreshold = 0.0f;
  float forceIncreasePower = 1.0f;
  float smoothingDecay = 0.0f;
  bool smoothing = false;       // breakForceSmoothing > 0
  bool evaluateBreaks = false;  // deltaTime > 0
};

struct JointPassArgs {
  // Per joint gather lists of (link * 2 + isJointTo) in ascending link order.
  const std::int32_t* linkStart = nullptr;
  const std::int32_t* linkEntries = nullptr;
  const float* linkForceX = nullptr;
  const float* linkForceY = nullptr;
  const float* masses = nullptr;
  const bool* isStatic = nullptr;  // one byte per joint
  const engine::Vec2* velocities = nullptr;
  const engine::Vec2* externalForces = nullptr;
  engine::Vec2* jointForces = nullptr;
  engine::Vec2* accelerations = nullptr;
  engine::Vec2 gravity;
  float maximumAcceleration = 0.0f;
  float drag = 0.0f;
  float dragMaxVelocity = 0.0f;
  float dragVelocityPower = 0.0f;
  float maxDragGrowth = 0.0f;
  float jointForcesMultiplier = 0.0f;
};

namespace detail {
// Evaluate links (joints) from `begin` in whole vectors and return where they stopped; the
// caller evaluates the rest (fewer than one vector) with the scalar code.
int linkPassSse2(const LinkPassArgs& args, int begin, int end);
int linkPassAvx2(const LinkPassArgs& args, int begin, int end);
int jointPassSse2(const JointPassArgs& args, int begin, int end);
int jointPassAvx2(const JointPassArgs& args, int begin, int end);
}  // namespace detail

}  // namespace Vt::VidadePhysics
