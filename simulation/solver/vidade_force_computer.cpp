#include "simulation/solver/vidade_force_computer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/log.h"
#include "engine/jobs/parallel_for.h"

namespace Vt::VidadePhysics {

using engine::Vec2;

namespace {
constexpr int kLinkBatch = 1024;
constexpr int kJointBatch = 512;

float signOf(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

// speed^power in double precision, rounded to float. For the usual power 0.5 the double square
// root rounds to the same float as pow for every positive float (checked exhaustively), at a
// fraction of the cost.
float powerOf(float value, float power) {
  if (power == 0.5f) return static_cast<float>(std::sqrt(static_cast<double>(value)));
  return static_cast<float>(std::pow(static_cast<double>(value), static_cast<double>(power)));
}
}  // namespace

float smoothedValue(float current, float target, float deltaTime, float strength) {
  if (strength <= 0.0f) return target;
  const float quotient = -deltaTime / strength;
  return target + (current - target) * static_cast<float>(std::exp(static_cast<double>(quotient)));
}

void VidadeForceComputer::VidadeForceComputerJob::executeLink(int i) const {
  if (!linkValid[i]) {
    out_linkBreakFactor[i] = 0.0f;
    out_linkBroken[i] = in_linkBroken[i];
    linkForces[i] = Vec2{};
    return;
  }
  if (in_linkBroken[i]) {
    out_linkBroken[i] = true;
    out_linkBreakFactor[i] = 0.0f;
    linkForces[i] = Vec2{};
    return;
  }
  const VidadeLink& link = in_links[i];
  const VidadeLinkParameters& p = physicsParams.linkTypes[static_cast<std::size_t>(link.linkType)];
  const Vec2 d = in_jointPositions[link.jointTo] - in_jointPositions[link.jointFrom];
  const float length = std::max(d.magnitude(), 0.01f);
  const float e = length - link.originalLength;
  const float s = signOf(e);
  const float k = e > 0.0f ? p.forceLinearStretching : p.forceLinearCompressing;
  const float reference = std::max(link.originalLength, p.minimumLengthForSpringForce);
  float force = 0.0f;
  float q = 0.0f;
  const float absE = std::fabs(e);
  if (absE > physicsParams.deltaLengthThreshold) {
    // pow(x, 1) is x exactly; skipping the call for the default power changes no bit.
    const float grown = physicsParams.forceIncreasePower == 1.0f
                            ? absE
                            : static_cast<float>(std::pow(static_cast<double>(absE),
                                                          static_cast<double>(physicsParams.forceIncreasePower)));
    force = -k * s * grown / reference;
    q = e > 0.0f ? force / -p.breakForceStretching : force / p.breakForceCompressing;
  }

  if (deltaTime > 0.0f) {
    const float current = std::fabs(in_linkBreakFactor[i]);
    const float b = physicsParams.breakForceSmoothing <= 0.0f ? q : q + (current - q) * smoothingDecay;
    out_linkBreakFactor[i] = s * b;
    if (b > 1.0f) {
      out_linkBroken[i] = true;
      linkForces[i] = Vec2{};
      return;
    }
    // Not broken: the output flag keeps what the buffer held before.
  } else {
    out_linkBreakFactor[i] = in_linkBreakFactor[i];
    out_linkBroken[i] = in_linkBroken[i];
  }

  const Vec2 u = d / length;
  const Vec2 dv = in_jointVelocities[link.jointTo] - in_jointVelocities[link.jointFrom];
  const float w = u.x * dv.x + u.y * dv.y;
  if (q > 1.0f) force = force / q;
  if (p.reboundForceReduction > 0.0f) {
    const float sf = signOf(force);
    if (sf * w > 0.0f) force = force * (1.0f - p.reboundForceReduction * sf * w / dv.magnitude());
  }
  force = force + k * (link.originalLength * p.massPerLength) * (p.velocityDamping / -1000000.0f) * w;
  linkForces[i] = Vec2{u.x * force, u.y * force};
}

void VidadeForceComputer::VidadeForceComputerJob::executeJoint(int j) const {
  Vec2 f{};
  for (std::int32_t e = jointLinkStart[j]; e < jointLinkStart[j + 1]; ++e) {
    const std::int32_t entry = jointLinkEntries[e];
    const Vec2 lf = linkForces[entry >> 1];
    f = (entry & 1) ? f + lf : f - lf;
  }
  const float m = in_jointMasses[j];
  // A joint without a usable mass would spread inf/NaN through the bridge: it is held like an anchor.
  if (!(m > 0.0f) || !std::isfinite(m)) {
    out_jointAccelerations[j] = Vec2{};
    return;
  }
  const bool isStatic = in_jointProperties[j].isStatic;
  const Vec2 g = physicsParams.gravity;
  Vec2 a{f.x / m + g.x, f.y / m + g.y};
  if (!isStatic) {
    const float c = a.magnitude() / physicsParams.maximumAcceleration;
    if (c > 1.0f) a = a / c;
  }
  // A zero force divided by a positive mass is that same signed zero: skip the division.
  const Vec2 ext = in_jointExternalForces[j];
  a = Vec2{a.x + (ext.x != 0.0f ? ext.x / m : ext.x), a.y + (ext.y != 0.0f ? ext.y / m : ext.y)};
  const Vec2 v = in_jointVelocities[j];
  const float speed = v.magnitude();
  if (speed > 0.0f) {
    const float grown =
        speed >= physicsParams.dragMaxVelocity ? maxDragGrowth : powerOf(speed, physicsParams.dragVelocityPower);
    a = Vec2{a.x - v.x * physicsParams.drag * grown / speed, a.y - v.y * physicsParams.drag * grown / speed};
  }
  Vec2& jf = inout_jointForces[j];
  jf = Vec2{jf.x + m * a.x * jointForcesMultiplier, jf.y + m * a.y * jointForcesMultiplier};
  out_jointAccelerations[j] = isStatic ? Vec2{} : a;
}

void VidadeForceComputer::initialize(const VidadePhysicsParameters& parameters, int jointCount, int linkCount) {
  dispose();
  job_ = VidadeForceComputerJob{};
  job_.physicsParams = parameters;
  jointCount_ = jointCount;
  linkCount_ = linkCount;
  linkForces_ = engine::NativeArray<Vec2>(linkCount, engine::Allocator::Persistent);
  jointLinkStart_ = engine::NativeArray<std::int32_t>(jointCount + 1, engine::Allocator::Persistent);
  jointLinkEntries_ = engine::NativeArray<std::int32_t>(linkCount * 2, engine::Allocator::Persistent);
  linkValid_ = engine::NativeArray<std::uint8_t>(linkCount, engine::Allocator::Persistent);
  adjacencyLinks_ = engine::NativeArray<VidadeLink>(linkCount, engine::Allocator::Persistent);
  adjacencyBuilt_ = false;
}

void VidadeForceComputer::dispose() {
  linkForces_.dispose();
  jointLinkStart_.dispose();
  jointLinkEntries_.dispose();
  linkValid_.dispose();
  adjacencyLinks_.dispose();
  adjacencyBuilt_ = false;
}

void VidadeForceComputer::rebuildAdjacencyIfLinksChanged(const VidadeState& state) {
  const std::size_t bytes = sizeof(VidadeLink) * static_cast<std::size_t>(linkCount_);
  if (adjacencyBuilt_ && (bytes == 0 || std::memcmp(adjacencyLinks_.data(), state.links.data(), bytes) == 0)) return;
  state.links.copyTo(adjacencyLinks_);
  adjacencyBuilt_ = true;

  const int typeCount = static_cast<int>(job_.physicsParams.linkTypes.size());
  std::int32_t* start = jointLinkStart_.data();
  std::fill(start, start + jointCount_ + 1, 0);
  int invalid = 0;
  int firstInvalid = -1;
  for (int i = 0; i < linkCount_; ++i) {
    const VidadeLink& l = adjacencyLinks_[i];
    const bool valid = l.jointFrom >= 0 && l.jointFrom < jointCount_ && l.jointTo >= 0 && l.jointTo < jointCount_ &&
                       l.linkType >= 0 && l.linkType < typeCount;
    linkValid_[i] = valid ? 1 : 0;
    if (!valid) {
      if (invalid++ == 0) firstInvalid = i;
      continue;
    }
    ++start[l.jointFrom + 1];
    ++start[l.jointTo + 1];
  }
  for (int j = 0; j < jointCount_; ++j) start[j + 1] += start[j];
  // Fill in ascending link order, jointFrom before jointTo: the order of a sequential pass.
  std::int32_t* cursor = jointLinkEntries_.data();
  for (int i = 0; i < linkCount_; ++i) {
    if (!linkValid_[i]) continue;
    const VidadeLink& l = adjacencyLinks_[i];
    cursor[start[l.jointFrom]++] = i * 2;
    cursor[start[l.jointTo]++] = i * 2 + 1;
  }
  // The fill advanced every start to the next joint's start: shift back.
  for (int j = jointCount_; j > 0; --j) start[j] = start[j - 1];
  start[0] = 0;
  if (invalid > 0)
    engine::Log::error("[VidadePhysicsSolver] " + std::to_string(invalid) +
                       " link(s) refer to a joint or link type that does not exist (first: link " +
                       std::to_string(firstInvalid) + "); they exert no force");
}

engine::JobHandle VidadeForceComputer::schedule(VidadeState& state, VidadeForceComputationResult& result,
                                                float deltaTime, float jointForcesMultiplier) {
  rebuildAdjacencyIfLinksChanged(state);
  job_.deltaTime = deltaTime;
  job_.jointForcesMultiplier = jointForcesMultiplier;
  const VidadePhysicsParameters& p = job_.physicsParams;
  if (p.breakForceSmoothing > 0.0f)
    job_.smoothingDecay = static_cast<float>(std::exp(static_cast<double>(-deltaTime / p.breakForceSmoothing)));
  job_.maxDragGrowth = powerOf(p.dragMaxVelocity, p.dragVelocityPower);
  job_.in_jointMasses = state.jointMasses.data();
  job_.in_jointProperties = state.jointProperties.data();
  job_.in_jointPositions = state.jointPosAndVel.position.data();
  job_.in_jointVelocities = state.jointPosAndVel.velocity.data();
  job_.in_jointExternalForces = state.jointExternalForces.data();
  job_.inout_jointForces = state.jointForces.data();
  job_.in_links = state.links.data();
  job_.in_linkBreakFactor = state.linkBreakFactor.data();
  job_.in_linkBroken = state.linkBroken.data();
  job_.out_linkBroken = result.linkBroken.data();
  job_.out_jointAccelerations = result.jointAccelerations.data();
  job_.out_linkBreakFactor = result.linkBreakFactor.data();
  job_.linkForces = linkForces_.data();
  job_.jointLinkStart = jointLinkStart_.data();
  job_.jointLinkEntries = jointLinkEntries_.data();
  job_.linkValid = linkValid_.data();

  const VidadeForceComputerJob* job = &job_;
  if (linkCount_ <= kLinkBatch && jointCount_ <= kJointBatch) {
    // One batch per pass: handing it to a worker would cost more than the work itself.
    for (int i = 0; i < linkCount_; ++i) job->executeLink(i);
    for (int j = 0; j < jointCount_; ++j) job->executeJoint(j);
    return {};
  }
  engine::JobHandle links =
      engine::jobs::scheduleParallelFor(linkCount_, kLinkBatch, [job](int i) { job->executeLink(i); });
  return engine::jobs::scheduleParallelFor(
      jointCount_, kJointBatch, [job](int j) { job->executeJoint(j); }, links);
}

}  // namespace Vt::VidadePhysics
