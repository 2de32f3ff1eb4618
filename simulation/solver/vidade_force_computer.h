// Force evaluation of the mass-spring model: spring, damping and break state per link, then
// gravity, drag and the acceleration limit per joint, and optionally the integration of each
// joint right after its acceleration. Both passes run over chunks on the job system, all
// evaluations of a solve in one fork-join; each joint sums its links' forces in link order, so
// the sums match a sequential pass bit for bit.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "engine/jobs/job_handle.h"
#include "engine/jobs/native_array.h"
#include "simulation/solver/ode_solver.h"
#include "simulation/solver/vidade_link_kernel.h"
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
    // The force slots (see kJointGroup): each link writes the force on its jointTo to the slots
    // of both its ends; each joint sums its slots' rows.
    engine::Vec2* slots = nullptr;
    // Positions and velocities side by side for the vector link pass: copied at the start of a
    // run, then written by each integration.
    JointMotion* motion = nullptr;
    const std::int32_t* groupRowStart = nullptr;
    const std::uint8_t* rowSubtract = nullptr;
    const std::int32_t* jointLinkCount = nullptr;
    const std::uint8_t* linkValid = nullptr;
    LinkConstants linkConstants;
    // Values that are the same for every link or joint of one evaluation, computed once by
    // the same expressions: exp(-deltaTime / smoothing) and dragMaxVelocity^dragVelocityPower.
    float smoothingDecay = 0.0f;
    float maxDragGrowth = 0.0f;
    int linkCount = 0;
    int jointCount = 0;
    VidadeKernel kernel = VidadeKernel::Scalar;  // Scalar whenever a link is invalid
    // Run for each joint once its acceleration is known (null: accelerations only).
    const SolverJob* integration = nullptr;
    // Per joint chunk: joints without a usable mass, and the first of them (-1: none).
    std::int32_t* chunkBadMasses = nullptr;
    std::int32_t* chunkFirstBadMass = nullptr;

    // The scalar reference evaluation of one link.
    void executeLink(int link) const;
    // clearForces: the joint forces start from zero instead of adding to what they hold.
    void executeJoint(int joint, bool clearForces) const;
    void executeLinkChunk(int chunk) const;
    void executeJointChunk(int chunk, bool clearForces) const;
    void executeMotionChunk(int chunk) const;
  };

  struct MassReport {
    int badJoints = 0;
    int firstBadJoint = -1;
  };

  // Evaluations prepared at once: a solve's evaluations repeat their arrays every other one.
  static constexpr int kPreparedEvaluations = 2;

  void initialize(const VidadePhysicsParameters& parameters, int jointCount, int linkCount);
  // Prepares evaluation `slot` (below kPreparedEvaluations) on the arrays `state` and `result`
  // hold now, each joint integrated by a copy of `integration` (may be null) right after.
  void prepare(int slot, VidadeState& state, VidadeForceComputationResult& result, float deltaTime,
               float jointForcesMultiplier, const SolverJob* integration);
  // Runs `evaluations` evaluations one after another, evaluation e as prepared in slot
  // e % kPreparedEvaluations (the caller exchanges no arrays in between), in the job system's
  // current mode and all in one fork-join; returns once all are done. With clearJointForces
  // the first of them sets the joint forces instead of adding to them.
  void run(int evaluations, bool clearJointForces);
  // The links are read again at the next evaluation (they are read once, at the first).
  void linksChanged() { adjacencyBuilt_ = false; }
  // Joints without a usable mass in the last completed evaluation.
  [[nodiscard]] MassReport massReport() const;
  void dispose();

 private:
  void rebuildLinks(const VidadeState& state);

  VidadeForceComputerJob jobs_[kPreparedEvaluations];
  SolverJob integrations_[kPreparedEvaluations];
  int jointCount_ = 0;
  int linkCount_ = 0;
  bool adjacencyBuilt_ = false;
  bool allLinksValid_ = true;
  int linkChunks_ = 0;
  int jointChunks_ = 0;
  engine::NativeArray<engine::Vec2> slots_;
  engine::NativeArray<JointMotion> motion_;
  engine::NativeArray<std::int32_t> groupRowStart_;
  engine::NativeArray<std::uint8_t> rowSubtract_;
  engine::NativeArray<std::int32_t> jointLinkCount_;
  engine::NativeArray<std::uint8_t> linkValid_;
  engine::NativeArray<std::int32_t> chunkBadMasses_;
  engine::NativeArray<std::int32_t> chunkFirstBadMass_;
  // What each chunk of a pass needs of the pass before: per link chunk the joint chunks of its
  // links' ends, per joint chunk the link chunks of its joints' links ([first, end)).
  engine::NativeArray<std::int32_t> linkChunkJointFirst_;
  engine::NativeArray<std::int32_t> linkChunkJointEnd_;
  engine::NativeArray<std::int32_t> jointChunkLinkFirst_;
  engine::NativeArray<std::int32_t> jointChunkLinkEnd_;
  // Structure-of-arrays copies of the links with their material constants.
  engine::NativeArray<std::int32_t> linkFrom_;
  engine::NativeArray<std::int32_t> linkTo_;
  engine::NativeArray<std::int32_t> linkSlotFrom_;
  engine::NativeArray<std::int32_t> linkSlotTo_;
  engine::NativeArray<float> linkRest_;
  engine::NativeArray<float> linkKStretch_;
  engine::NativeArray<float> linkKCompress_;
  engine::NativeArray<float> linkReference_;
  engine::NativeArray<float> linkBreakStretchNeg_;
  engine::NativeArray<float> linkBreakCompress_;
  engine::NativeArray<float> linkRebound_;
  engine::NativeArray<float> linkDampStretch_;
  engine::NativeArray<float> linkDampCompress_;
  engine::NativeArray<VidadeLink> builtFrom_;  // debug builds only: catches edits without linksChanged()
};

}  // namespace Vt::VidadePhysics
