// The solver's arrays: joint masses, flags, forces, positions and velocities, links and their break state.
// Sized once by the solver's init; the caller writes inputs between solves and reads results after them.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "engine/jobs/native_array.h"
#include "simulation/solver/vidade_physics_parameters.h"

namespace Vt::VidadePhysics {

class VidadeJointPositionAndVelocity {
 public:
  VidadeJointPositionAndVelocity() = default;
  explicit VidadeJointPositionAndVelocity(int jointCount);

  // Copies both arrays into `other`, which must have the same size.
  void copyTo(VidadeJointPositionAndVelocity& other) const;
  void dispose();

  engine::NativeArray<engine::Vec2> position;
  engine::NativeArray<engine::Vec2> velocity;
};

void swap(VidadeJointPositionAndVelocity& a, VidadeJointPositionAndVelocity& b) noexcept;

// The solve exchanges array blocks between the state and the solver's scratch buffers, so spans
// and pointers into these arrays must be taken anew after every solve.
class VidadeState {
 public:
  VidadeState(int jointCount, int linkCount);

  // Distance between the current positions of the link's two joints.
  float getLinkLength(int linkIndex) const;
  void dispose();

  engine::NativeArray<float> jointMasses;
  engine::NativeArray<VidadeJointProperties> jointProperties;
  engine::NativeArray<engine::Vec2> jointExternalForces;
  engine::NativeArray<VidadeLink> links;
  VidadeJointPositionAndVelocity jointPosAndVel;
  engine::NativeArray<bool> linkBroken;
  engine::NativeArray<float> linkBreakFactor;
  engine::NativeArray<engine::Vec2> jointForces;
  std::int32_t linkCount = 0;
  std::int32_t jointCount = 0;
};

class VidadeForceComputationResult {
 public:
  VidadeForceComputationResult(int jointCount, int linkCount);
  void dispose();

  engine::NativeArray<engine::Vec2> jointAccelerations;
  engine::NativeArray<bool> linkBroken;
  engine::NativeArray<float> linkBreakFactor;
};

}  // namespace Vt::VidadePhysics
