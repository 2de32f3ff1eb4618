// Value records of the bridge's mass-spring model: link materials, global tuning, links, joints.
// Plain data so they can live in native arrays that the solver jobs read.
#pragma once
#include <cstdint>
#include <span>

#include "engine/base/math/vec2.h"

namespace Vt::VidadePhysics {

// Physics values of one link material; the last four belong to the joint springs of the bridge elements.
struct VidadeLinkParameters {
  float massPerLength = 0.0f;
  float breakForceStretching = 0.0f;
  float breakForceCompressing = 0.0f;
  float forceLinearStretching = 0.0f;
  float forceLinearCompressing = 0.0f;
  float minimumLengthForSpringForce = 0.0f;
  float reboundForceReduction = 0.0f;
  float velocityDamping = 0.0f;
  float jointSpringForceMin = 0.0f;
  float jointSpringForceMax = 0.0f;
  float jointSpringForceIncreasePerLink = 0.0f;
  float jointSpringForceDamping = 0.0f;
};

struct VidadePhysicsParameters {
  engine::Vec2 gravity{0.0f, -6.0f};
  // One entry per link material, indexed by VidadeLink::linkType. The caller owns the memory
  // and keeps it alive while the solver uses these parameters.
  std::span<const VidadeLinkParameters> linkTypes;
  float drag = 0.2f;
  float dragVelocityPower = 0.5f;
  float dragMaxVelocity = 0.002f;
  float forceIncreasePower = 1.0f;
  float maximumAcceleration = 15.0f;
  float deltaLengthThreshold = 0.0001f;
  float breakForceSmoothing = 0.3f;  // seconds; 0 = no smoothing
};

// A spring between two joints (the solver's record, not the bridge link component).
struct VidadeLink {
  float originalLength = 0.0f;
  std::int32_t jointFrom = 0;
  std::int32_t jointTo = 0;
  std::int32_t linkType = 0;
};

struct VidadeJointProperties {
  bool isStatic = false;  // an anchor: its acceleration is always zero
};

}  // namespace Vt::VidadePhysics
