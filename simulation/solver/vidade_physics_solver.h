// The bridge's mass-spring solver: owns the state arrays and advances them one simulation step
// at a time with force and integration jobs. Knows nothing of scene objects.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/jobs/job_handle.h"
#include "simulation/solver/ode_solver.h"
#include "simulation/solver/vidade_force_computer.h"
#include "simulation/solver/vidade_physics_parameters.h"
#include "simulation/solver/vidade_state.h"

namespace Vt::VidadePhysics {

class VidadePhysicsSolver {
 public:
  enum class ODESolverAlgorithm : std::int32_t { SemiExplicitEuler = 0, Midpoint = 1 };

  VidadePhysicsSolver();
  ~VidadePhysicsSolver();
  VidadePhysicsSolver(const VidadePhysicsSolver&) = delete;
  VidadePhysicsSolver& operator=(const VidadePhysicsSolver&) = delete;

  // Frees everything held, then allocates zero-filled arrays for the counts. The returned
  // state is owned by the solver and stays valid until the next init or dispose.
  VidadeState& init(const VidadePhysicsParameters& parameters, int jointCount, int linkCount,
                    ODESolverAlgorithm algorithm);
  // Advances `state` by deltaTime in `iterations` equal parts. All evaluations run in one
  // fork-join and are done when the call returns; the returned handle is empty (completed).
  // The state's position/velocity, break-factor and broken-flag blocks are exchanged with the
  // scratch buffers along the way: take spans from the state again after the call.
  engine::JobHandle solveAllInPlace(VidadeState& state, float deltaTime, std::int32_t iterations,
                                    bool waitForJobsFinish);
  void dispose();
  // Call after editing `links` of a state that has been solved: links are read once, at the
  // first solve after init or setVidadeState, and again at the first solve after this call.
  void linksChanged();

  static void resetJointForces(VidadeState& state);

  // Null until init.
  VidadeState* vidadeState() { return vidadeState_.get(); }
  const VidadeState* vidadeState() const { return vidadeState_.get(); }
  // Replaces the owned state; it must have the sizes of the last init.
  void setVidadeState(std::unique_ptr<VidadeState> state);
  const VidadePhysicsParameters& physicsParams() const { return physicsParams_; }

 private:
  static std::unique_ptr<ODESolver> createODESolver(ODESolverAlgorithm algorithm, int jointCount);
  void checkSizes(const VidadeState& state) const;
  void reportJointMasses(const VidadeState& state);
  void setODESolverInputOutputForJob(VidadeState& state, int step);
  void moveTempToOutput(VidadeState& state);

  std::unique_ptr<ODESolver> odeSolver_;
  std::unique_ptr<VidadeForceComputer> forceComputer_;
  std::unique_ptr<VidadeForceComputationResult> tmp_vidadeForceComputationResult_;
  std::unique_ptr<VidadeJointPositionAndVelocity> tmp_positionAndVelocity_;
  VidadePhysicsParameters physicsParams_;
  std::unique_ptr<VidadeState> vidadeState_;
  int reportedBadMasses_ = 0;
};

}  // namespace Vt::VidadePhysics
