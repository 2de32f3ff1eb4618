// Integrators of the mass-spring model: semi-implicit Euler (one sub-step) and midpoint (two).
// Each sub-step is a parallel job over bodies; every body is written by its own index only.
#pragma once
#include <string>

#include "engine/base/math/vec2.h"
#include "engine/jobs/job_handle.h"
#include "engine/jobs/native_array.h"

namespace Vt::VidadePhysics {

struct ODESolverInput {
  const engine::NativeArray<engine::Vec2>* bodyPositions = nullptr;
  const engine::NativeArray<engine::Vec2>* bodyVelocities = nullptr;
  const engine::NativeArray<engine::Vec2>* bodyAcceleration = nullptr;
};

struct ODESolverOutput {
  engine::NativeArray<engine::Vec2>* bodyPositions = nullptr;
  engine::NativeArray<engine::Vec2>* bodyVelocities = nullptr;
};

// v' = v + a h; x' = x + v' h for one body. Optionally keeps a copy of the input (midpoint start).
struct SolverJob {
  const engine::Vec2* in_bodyPositions = nullptr;
  const engine::Vec2* in_bodyVelocities = nullptr;
  const engine::Vec2* in_bodyAcceleration = nullptr;
  float deltaTime = 0.0f;
  engine::Vec2* out_bodyPositions = nullptr;
  engine::Vec2* out_bodyVelocities = nullptr;
  engine::Vec2* save_bodyPositions = nullptr;
  engine::Vec2* save_bodyVelocities = nullptr;
  int bodyCount = 0;

  void execute(int body) const {
    const engine::Vec2 x = in_bodyPositions[body];
    const engine::Vec2 v = in_bodyVelocities[body];
    const engine::Vec2 a = in_bodyAcceleration[body];
    if (save_bodyPositions) {
      save_bodyPositions[body] = x;
      save_bodyVelocities[body] = v;
    }
    const engine::Vec2 v1{v.x + a.x * deltaTime, v.y + a.y * deltaTime};
    out_bodyVelocities[body] = v1;
    out_bodyPositions[body] = engine::Vec2{x.x + v1.x * deltaTime, x.y + v1.y * deltaTime};
  }
  engine::JobHandle schedule() const;
};

class ODESolver {
 public:
  virtual ~ODESolver() = default;
  virtual void dispose() = 0;
  virtual void setInputOutputForJob(int step, const ODESolverInput& input, const ODESolverOutput& output) = 0;
  virtual int stepCount() const = 0;
  virtual engine::JobHandle scheduleJob(int step, float deltaTime) = 0;
  // The job of sub-step `step` with its deltaTime set, not scheduled: for a caller that runs it
  // body by body inside its own job (the force evaluation, right after each acceleration).
  virtual const SolverJob* prepareJob(int step, float deltaTime) = 0;
};

class ODESolver_ExplicitEuler final : public ODESolver {
 public:
  void dispose() override {}
  void setInputOutputForJob(int step, const ODESolverInput& input, const ODESolverOutput& output) override;
  int stepCount() const override { return 1; }
  engine::JobHandle scheduleJob(int step, float deltaTime) override;
  const SolverJob* prepareJob(int step, float deltaTime) override;

 private:
  SolverJob solverJob_;
};

class ODESolver_Midpoint final : public ODESolver {
 public:
  explicit ODESolver_Midpoint(int bodyCount);
  void dispose() override;
  void setInputOutputForJob(int step, const ODESolverInput& input, const ODESolverOutput& output) override;
  int stepCount() const override { return 2; }
  // Both throw InvalidOperationError "Invalid ODE step <step>" for a step other than 0 or 1.
  engine::JobHandle scheduleJob(int step, float deltaTime) override;
  const SolverJob* prepareJob(int step, float deltaTime) override;

 private:
  SolverJob solverJob0_;
  SolverJob solverJob1_;
  engine::NativeArray<engine::Vec2> tmp_bodyPositions0_;
  engine::NativeArray<engine::Vec2> tmp_bodyVelocities0_;
};

}  // namespace Vt::VidadePhysics
