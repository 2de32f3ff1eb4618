// Force evaluation of the mass-spring model: spring, damping and break state per link, then
// gravity, drag and the acceleration limit per joint. Both passes run as parallel jobs; each
// joint gathers its links' forces in link order, so the sums match a sequential pass bit for bit.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "engine/jobs/job_handle.h"
#include "engine/jobs/native_array.h"
#include "simulation/solver/vidade_physics_parameters.h"
#include "simulation/solver/vidade_state.h"

namespace Vt::VidadePhysics {

// target + (current - target) * exp(-deltaTime / strength); target when strength <= 0.
float smoothedValue(float current, float target, float deltaTime, float strength);

class VidadeForceComputer {
 public:
  struct VidadeForceComputerJob {
    VidadePhysicsParameters physicsParams;
    float deltaTime = 0.0f;
    float jointForcesMultiplier = 1.0f;
    const float* in_jointMasses = nullptr;
    const VidadeJointProperties* in_jointProperties = nullptr;
    const engine::Vec2* in_jointPositions = nullptr;
    const engine::Vec2* in_jointVelocities = nullptr;
    const engine::Vec2* in_jointExternalForces = nullptr;
    engine::Vec2* inout_jointForces = nullptr;
    const VidadeLink* in_links = nullptr;
    const float* in_linkBreakFactor = nullptr;
    const bool* in_linkBroken = nullptr;
    bool* out_linkBroken = nullptr;
    engine::Vec2* out_jointAccelerations = nullptr;
    float* out_linkBreakFactor = nullptr;
    // Gather buffers: the force each link puts on its jointTo (jointFrom gets the negative),
    // and per joint the list of (link * 2 + isJointTo) in ascending link order.
    engine::Vec2* linkForces = nullptr;
    const std::int32_t* jointLinkStart = nullptr;
    const std::int32_t* jointLinkEntries = nullptr;
    const std::uint8_t* linkValid = nullptr;
    // Values that are the same for every link or joint of one evaluation, computed once by
    // the same expressions: exp(-deltaTime / smoothing) and dragMaxVelocity^dragVelocityPower.
    float smoothingDecay = 0.0f;
    float maxDragGrowth = 0.0f;

    void executeLink(int link) const;
    void executeJoint(int joint) const;
  };

  void initialize(const VidadePhysicsParameters& parameters, int jointCount, int linkCount);
  // Schedules one evaluation on `state` with output into `result`; the handle covers both passes.
  engine::JobHandle schedule(VidadeState& state, VidadeForceComputationResult& result, float deltaTime,
                             float jointForcesMultiplier);
  void dispose();

 private:
  void rebuildAdjacencyIfLinksChanged(const VidadeState& state);

  VidadeForceComputerJob job_;
  int jointCount_ = 0;
  int linkCount_ = 0;
  bool adjacencyBuilt_ = false;
  engine::NativeArray<engine::Vec2> linkForces_;
  engine::NativeArray<std::int32_t> jointLinkStart_;
  engine::NativeArray<std::int32_t> jointLinkEntries_;
  engine::NativeArray<std::uint8_t> linkValid_;
  engine::NativeArray<VidadeLink> adjacencyLinks_;  // the links the gather lists were built from
};

}  // namespace Vt::VidadePhysics
