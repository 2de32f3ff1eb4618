/*
 * Binds the integrators to the simulation's arrays and runs their sub-steps. setInputOutputForJob
 * stores raw array pointers in a job, prepareJob then sets its time step, and the job is scheduled
 * here or executed body by body by the caller. The midpoint solver shares two buffers between its
 * sub-steps: the first fills them with the start state and the second reads them, so the first
 * must be finished before the second runs.
 */
#include "simulation/solver/ode_solver.h"

#include "engine/base/exceptions.h"
#include "engine/jobs/parallel_for.h"

namespace Vt::VidadePhysics {

namespace {
// Bodies per batch; the batch size changes only the scheduling, never the results.
constexpr int kBodyBatch = 512;

SolverJob jobFor(const ODESolverInput& input, const ODESolverOutput& output) {
  SolverJob job;
  job.in_bodyPositions = input.bodyPositions->data();
  job.in_bodyVelocities = input.bodyVelocities->data();
  job.in_bodyAcceleration = input.bodyAcceleration->data();
  job.out_bodyPositions = output.bodyPositions->data();
  job.out_bodyVelocities = output.bodyVelocities->data();
  job.bodyCount = input.bodyPositions->length();
  return job;
}
}  // namespace

// The worker lambda keeps a pointer to this job, so the job must stay alive and unchanged until
// the handle completes. With 512 bodies the work is done on return; with 513 it is scheduled.
engine::JobHandle SolverJob::schedule() const {
  const SolverJob* self = this;
  if (bodyCount <= kBodyBatch) {
    // A single batch runs here: a worker hand-off would cost more than it saves.
    for (int b = 0; b < bodyCount; ++b) execute(b);
    return {};
  }
  return engine::jobs::scheduleParallelFor(bodyCount, kBodyBatch, [self](int b) { self->execute(b); });
}

void ODESolver_ExplicitEuler::setInputOutputForJob(int, const ODESolverInput& input, const ODESolverOutput& output) {
  solverJob_ = jobFor(input, output);
}

engine::JobHandle ODESolver_ExplicitEuler::scheduleJob(int step, float deltaTime) {
  return prepareJob(step, deltaTime)->schedule();
}

const SolverJob* ODESolver_ExplicitEuler::prepareJob(int, float deltaTime) {
  solverJob_.deltaTime = deltaTime;
  return &solverJob_;
}

ODESolver_Midpoint::ODESolver_Midpoint(int bodyCount)
    : tmp_bodyPositions0_(bodyCount, engine::Allocator::Persistent),
      tmp_bodyVelocities0_(bodyCount, engine::Allocator::Persistent) {}

void ODESolver_Midpoint::dispose() {
  tmp_bodyPositions0_.dispose();
  tmp_bodyVelocities0_.dispose();
}

void ODESolver_Midpoint::setInputOutputForJob(int step, const ODESolverInput& input, const ODESolverOutput& output) {
  if (step == 0) {
    // The start state is saved by the job itself while it reads it.
    solverJob0_ = jobFor(input, output);
    solverJob0_.save_bodyPositions = tmp_bodyPositions0_.data();
    solverJob0_.save_bodyVelocities = tmp_bodyVelocities0_.data();
  } else if (step == 1) {
    solverJob1_ = jobFor(input, output);
    // The second sub-step starts again from the saved state but keeps the acceleration of its
    // input, which the caller evaluates at the midpoint.
    solverJob1_.in_bodyPositions = tmp_bodyPositions0_.data();
    solverJob1_.in_bodyVelocities = tmp_bodyVelocities0_.data();
  }
}

engine::JobHandle ODESolver_Midpoint::scheduleJob(int step, float deltaTime) {
  return prepareJob(step, deltaTime)->schedule();
}

const SolverJob* ODESolver_Midpoint::prepareJob(int step, float deltaTime) {
  if (step == 0) {
    // For a deltaTime of 0.02 this sub-step advances by 0.01, and the second goes the full 0.02
    // from the start state.
    solverJob0_.deltaTime = deltaTime * 0.5f;
    return &solverJob0_;
  }
  if (step == 1) {
    solverJob1_.deltaTime = deltaTime;
    return &solverJob1_;
  }
  throw engine::InvalidOperationError("Invalid ODE step " + std::to_string(step));
}

}  // namespace Vt::VidadePhysics
