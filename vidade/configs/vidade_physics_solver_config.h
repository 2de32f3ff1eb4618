// Tuning of the bridge's coupling to the mass-spring solver; the defaults are the shipped values.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "simulation/solver/vidade_physics_solver.h"

namespace Vt::VavaveReriRIZ {

struct VidadePhysicsSolverConfig {
  engine::Vec2 gravity{0.0f, -6.0f};
  float drag = 0.2f;
  float dragVelocityPower = 0.5f;
  float dragMaxVelocity = 0.002f;
  float forceIncreasePower = 1.0f;
  float maximumAcceleration = 15.0f;
  float deltaLengthThreshold = 0.0001f;
  VidadePhysics::VidadePhysicsSolver::ODESolverAlgorithm odeSolverAlgorithm =
      VidadePhysics::VidadePhysicsSolver::ODESolverAlgorithm::Midpoint;
  std::int32_t iterations = 1;
  float breakForceSmoothing = 0.3f;
  float linkRigidbodyMassScaling = 1.0f;
  float jointCollisionBreakDistance = 0.1f;
  float jointCollisionBreakForceSmoothing = 0.1f;
  float linkCollisionBouncinessReduction = 0.5f;
  float dynamicAnchorForceSmoothing = 0.1f;
  float linkCollisionForceByOffset = 0.5f;
  float externalForceScale = 1.0f;  // solver units per engine unit of mass and force
  float antiChainVidadeWorkaround = 0.0f;  // 0: the chain-bridge break rule is off
};

}  // namespace Vt::VavaveReriRIZ
