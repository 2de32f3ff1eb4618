/*
 * Advances a mass-spring network of joints and links through time by evaluating forces and
 * integrating the result, evaluation after evaluation. init allocates the state, scratch buffers,
 * force computer and integrator for fixed counts, and it has to come before a solve.
 * solveAllInPlace then prepares a few evaluations, runs them, and exchanges state and scratch
 * blocks so that the results end up in the state. The scratch buffers set the sizes a state must
 * have, which checkSizes enforces. The force computer keeps what it read from the links, so
 * replacing the state also has to call linksChanged.
 */
#include "simulation/solver/vidade_physics_solver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace Vt::VidadePhysics {

using engine::JobHandle;
using engine::Vec2;

VidadePhysicsSolver::VidadePhysicsSolver() = default;

VidadePhysicsSolver::~VidadePhysicsSolver() { dispose(); }

VidadeState& VidadePhysicsSolver::init(const VidadePhysicsParameters& parameters, int jointCount, int linkCount,
                                       ODESolverAlgorithm algorithm) {
  // Both counts are checked before dispose, so a bad count throws and leaves the previous setup
  // usable.
  if (jointCount < 0) throw engine::ArgumentOutOfRangeError("joint count must not be negative", "jointCount");
  if (linkCount < 0) throw engine::ArgumentOutOfRangeError("link count must not be negative", "linkCount");
  dispose();
  odeSolver_ = createODESolver(algorithm, jointCount);
  // An unknown algorithm does not stop init: the state is still built and returned, and
  // solveAllInPlace throws later because odeSolver_ is null.
  if (!odeSolver_)
    engine::Log::error("[VidadePhysicsSolver] Unknown ODE solver algorithm " +
                       std::to_string(static_cast<int>(algorithm)) + "; no integrator created");
  forceComputer_ = std::make_unique<VidadeForceComputer>();
  forceComputer_->initialize(parameters, jointCount, linkCount);
  tmp_vidadeForceComputationResult_ = std::make_unique<VidadeForceComputationResult>(jointCount, linkCount);
  tmp_positionAndVelocity_ = std::make_unique<VidadeJointPositionAndVelocity>(jointCount);
  vidadeState_ = std::make_unique<VidadeState>(jointCount, linkCount);
  physicsParams_ = parameters;
  // Starting again from zero means bad masses are logged after a new init even if their number is
  // the same as before.
  reportedBadMasses_ = 0;
  return *vidadeState_;
}

// Each member is tested first, so this can run before init, twice in a row, or from the
// destructor. Afterwards checkSizes throws until the next init, since the scratch buffers are
// gone.
void VidadePhysicsSolver::dispose() {
  if (vidadeState_) vidadeState_->dispose();
  vidadeState_.reset();
  if (tmp_vidadeForceComputationResult_) tmp_vidadeForceComputationResult_->dispose();
  tmp_vidadeForceComputationResult_.reset();
  if (tmp_positionAndVelocity_) tmp_positionAndVelocity_->dispose();
  tmp_positionAndVelocity_.reset();
  if (odeSolver_) odeSolver_->dispose();
  odeSolver_.reset();
  if (forceComputer_) forceComputer_->dispose();
  forceComputer_.reset();
}

// The size check comes before the move, so a mismatch throws and keeps the current state. A null
// pointer is accepted and drops the state. Without linksChanged the force computer would go on
// using the links of the old state.
void VidadePhysicsSolver::setVidadeState(std::unique_ptr<VidadeState> state) {
  if (state) checkSizes(*state);
  vidadeState_ = std::move(state);
  linksChanged();
}

void VidadePhysicsSolver::linksChanged() {
  if (forceComputer_) forceComputer_->linksChanged();
}

void VidadePhysicsSolver::resetJointForces(VidadeState& state) {
  for (Vec2& f : state.jointForces.span()) f = Vec2{};
}

std::unique_ptr<ODESolver> VidadePhysicsSolver::createODESolver(ODESolverAlgorithm algorithm, int jointCount) {
  switch (algorithm) {
    case ODESolverAlgorithm::Midpoint:
      return std::make_unique<ODESolver_Midpoint>(jointCount);
    case ODESolverAlgorithm::SemiExplicitEuler:
      return std::make_unique<ODESolver_ExplicitEuler>();
  }
  // Reached only by a value outside the enum, such as a cast 7.
  return nullptr;
}

void VidadePhysicsSolver::checkSizes(const VidadeState& state) const {
  if (!tmp_positionAndVelocity_ || !tmp_vidadeForceComputationResult_)
    throw engine::InvalidOperationError("[VidadePhysicsSolver] Not initialized");
  // The scratch buffers are the reference because they keep the sizes of the last init. Equal
  // lengths matter since whole blocks are swapped: a state with 5 joints against scratch buffers
  // for 4 would end up with 4 positions but 5 masses.
  const int joints = tmp_positionAndVelocity_->position.length();
  const int links = tmp_vidadeForceComputationResult_->linkBroken.length();
  const bool ok = state.jointMasses.length() == joints && state.jointProperties.length() == joints &&
                  state.jointExternalForces.length() == joints && state.jointForces.length() == joints &&
                  state.jointPosAndVel.position.length() == joints &&
                  state.jointPosAndVel.velocity.length() == joints && state.links.length() == links &&
                  state.linkBroken.length() == links && state.linkBreakFactor.length() == links;
  if (!ok)
    throw engine::ArgumentError("[VidadePhysicsSolver] State does not match the initialized sizes (" +
                                    std::to_string(joints) + " joints, " + std::to_string(links) + " links)",
                                "state");
}

void VidadePhysicsSolver::reportJointMasses(const VidadeState& state) {
  // Counted by the joint pass itself; reported when the number changes, not every step.
  const VidadeForceComputer::MassReport report = forceComputer_->massReport();
  // Two bad joints are logged once, then stay quiet while the number is 2. If it falls to 0 and
  // returns to 2 they are logged again, because the count is stored even when nothing is logged.
  if (report.badJoints != reportedBadMasses_ && report.badJoints > 0)
    engine::Log::error("[VidadePhysicsSolver] " + std::to_string(report.badJoints) +
                       " joint(s) have a mass that is not a positive number (first: joint " +
                       std::to_string(report.firstBadJoint) + ", mass " +
                       std::to_string(state.jointMasses[report.firstBadJoint]) + "); they are held like anchors");
  reportedBadMasses_ = report.badJoints;
}

// The pointers name the array objects, and an exchange changes which block each object holds. This
// is why prepareJob for the step comes before moveTempToOutput.
void VidadePhysicsSolver::setODESolverInputOutputForJob(VidadeState& state, int step) {
  const ODESolverInput input{&state.jointPosAndVel.position, &state.jointPosAndVel.velocity,
                             &tmp_vidadeForceComputationResult_->jointAccelerations};
  const ODESolverOutput output{&tmp_positionAndVelocity_->position, &tmp_positionAndVelocity_->velocity};
  odeSolver_->setInputOutputForJob(step, input, output);
}

// Swaps blocks without copying, so what one evaluation wrote becomes the input of the next. A
// second call restores the first arrangement, which solveAllInPlace relies on to undo its
// preparation.
void VidadePhysicsSolver::moveTempToOutput(VidadeState& state) {
  swap(state.jointPosAndVel, *tmp_positionAndVelocity_);
  swap(state.linkBreakFactor, tmp_vidadeForceComputationResult_->linkBreakFactor);
  swap(state.linkBroken, tmp_vidadeForceComputationResult_->linkBroken);
}

JobHandle VidadePhysicsSolver::solveAllInPlace(VidadeState& state, float deltaTime, std::int32_t iterations,
                                               bool waitForJobsFinish) {
  checkSizes(state);
  (void)waitForJobsFinish;  // every evaluation has run when this returns
  // No evaluation will run to set the joint forces, so they are cleared here; positions and
  // velocities keep their values. Leaving now also keeps zero iterations out of the divisions
  // below.
  if (!odeSolver_ || iterations <= 0) {
    resetJointForces(state);
    if (!odeSolver_) throw engine::InvalidOperationError("[VidadePhysicsSolver] No integrator to solve with");
    return {};
  }
  const float h = deltaTime / static_cast<float>(iterations);
  const int steps = odeSolver_->stepCount();
  // Weight of one evaluation, chosen so that the weights add up to 1. With deltaTime 0.02, 10
  // iterations and 2 sub-steps, h is 0.002 and each of the 20 evaluations weighs 0.05.
  const float multiplier = 1.0f / static_cast<float>(iterations * steps);
  // Each evaluation reads the arrays the one before wrote (they are exchanged after it), so
  // its arrays repeat every other evaluation; with one or two sub-steps per iteration so does
  // its sub-step. The first evaluations are prepared on the arrays they will see, then the
  // exchanges are undone and all evaluations run at once. Each joint is integrated as soon as
  // its acceleration is known: it reads only its own.
  const std::int64_t evaluations = static_cast<std::int64_t>(iterations) * steps;
  constexpr int kPrepared = VidadeForceComputer::kPreparedEvaluations;
  // The prepared evaluations can be repeated only if a whole number of iterations fits into them.
  // Otherwise runLength is 1 and each evaluation is prepared and run by itself.
  const bool periodic = kPrepared % steps == 0;
  const std::int64_t runLength = periodic ? evaluations : 1;
  for (std::int64_t first = 0; first < evaluations; first += runLength) {
    // A short run, such as one iteration with one sub-step, must not prepare more evaluations than
    // it has.
    const int prepared = static_cast<int>(std::min<std::int64_t>(kPrepared, runLength));
    for (int e = 0; e < prepared; ++e) {
      const int step = static_cast<int>((first + e) % steps);
      setODESolverInputOutputForJob(state, step);
      const SolverJob* integration = odeSolver_->prepareJob(step, h);
      // h goes in with sub-step 0 and zero with the others, so an iteration hands it over once,
      // however many sub-steps it has.
      forceComputer_->prepare(e, state, *tmp_vidadeForceComputationResult_, step == 0 ? h : 0.0f, multiplier,
                              integration);
      moveTempToOutput(state);
    }
    for (int e = 0; e < prepared; ++e) moveTempToOutput(state);
    // The count is passed as an int, so long runs are split into pieces of 2^30. That number is
    // even, so a full piece ends with the blocks where it began and the prepared evaluations still
    // fit the next piece.
    for (std::int64_t done = 0; done < runLength; done += 1 << 30) {
      const int count = static_cast<int>(std::min<std::int64_t>(runLength - done, 1 << 30));
      // The first evaluation sets the joint forces: no pass of its own to clear them.
      forceComputer_->run(count, first == 0 && done == 0);
      // After an odd count the newest result lies in the scratch buffers. With 3 evaluations the
      // data goes from state to scratch, back, and to scratch again, so one exchange brings it
      // home; after 4 it is already in the state.
      if (count % 2 != 0) moveTempToOutput(state);
    }
  }
  // The masses stay the same through one call: every evaluation counts the same joints.
  reportJointMasses(state);
  return {};
}

}  // namespace Vt::VidadePhysics
