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
// Links and joints per chunk of a pass; a chunk changes only the scheduling, never the results.
constexpr int kLinkBatch = 512;
constexpr int kJointBatch = 256;
// Up to this size a pass runs on the calling thread: a worker hand-off would cost more than it saves.
constexpr int kSerialLinks = 1024;
constexpr int kSerialJoints = 512;

float signOf(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

// speed^power in double precision, rounded to float. For the power 0.5 the double square
// root rounds to the same float as pow for every positive float (checked exhaustively), at a
// fraction of the cost.
float powerOf(float value, float power) {
  if (power == 1.0f) return value;  // pow(x, 1) is x exactly: linear drag costs no call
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
    linkForceX[i] = 0.0f;
    linkForceY[i] = 0.0f;
    return;
  }
  if (in_linkBroken[i]) {
    out_linkBroken[i] = true;
    out_linkBreakFactor[i] = 0.0f;
    linkForceX[i] = 0.0f;
    linkForceY[i] = 0.0f;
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
      linkForceX[i] = 0.0f;
      linkForceY[i] = 0.0f;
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
  linkForceX[i] = u.x * force;
  linkForceY[i] = u.y * force;
}

void VidadeForceComputer::VidadeForceComputerJob::executeLinkChunk(int chunk) const {
  const int begin = chunk * kLinkBatch;
  const int end = std::min(begin + kLinkBatch, linkCount);
  int i = begin;
  if (kernel != VidadeKernel::Scalar) {
    LinkPassArgs args;
    args.links = linkConstants;
    args.positions = in_jointPositions;
    args.velocities = in_jointVelocities;
    args.inBreakFactor = in_linkBreakFactor;
    args.inBroken = in_linkBroken;
    args.outBreakFactor = out_linkBreakFactor;
    args.outBroken = out_linkBroken;
    args.forceX = linkForceX;
    args.forceY = linkForceY;
    args.deltaLengthThreshold = physicsParams.deltaLengthThreshold;
    args.forceIncreasePower = physicsParams.forceIncreasePower;
    args.smoothingDecay = smoothingDecay;
    args.smoothing = !(physicsParams.breakForceSmoothing <= 0.0f);
    args.evaluateBreaks = deltaTime > 0.0f;
    i = kernel == VidadeKernel::Avx2 ? detail::linkPassAvx2(args, begin, end) : detail::linkPassSse2(args, begin, end);
  }
  for (; i < end; ++i) executeLink(i);
}

void VidadeForceComputer::VidadeForceComputerJob::executeJoint(int j) const {
  Vec2 f{};
  for (std::int32_t e = jointLinkStart[j]; e < jointLinkStart[j + 1]; ++e) {
    const std::int32_t entry = jointLinkEntries[e];
    const Vec2 lf{linkForceX[entry >> 1], linkForceY[entry >> 1]};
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

void VidadeForceComputer::VidadeForceComputerJob::executeJointChunk(int chunk) const {
  static_assert(sizeof(VidadeJointProperties) == 1, "the joint pass reads the static flags as bytes");
  const int begin = chunk * kJointBatch;
  const int end = std::min(begin + kJointBatch, jointCount);
  int bad = 0;
  int firstBad = -1;
  for (int j = begin; j < end; ++j) {
    const float m = in_jointMasses[j];
    if (!(m > 0.0f) || !std::isfinite(m)) {
      if (bad++ == 0) firstBad = j;
    }
  }
  chunkBadMasses[chunk] = bad;
  chunkFirstBadMass[chunk] = firstBad;
  int j = begin;
  if (kernel != VidadeKernel::Scalar) {
    JointPassArgs args;
    args.linkStart = jointLinkStart;
    args.linkEntries = jointLinkEntries;
    args.linkForceX = linkForceX;
    args.linkForceY = linkForceY;
    args.masses = in_jointMasses;
    args.isStatic = reinterpret_cast<const bool*>(in_jointProperties);
    args.velocities = in_jointVelocities;
    args.externalForces = in_jointExternalForces;
    args.jointForces = inout_jointForces;
    args.accelerations = out_jointAccelerations;
    args.gravity = physicsParams.gravity;
    args.maximumAcceleration = physicsParams.maximumAcceleration;
    args.drag = physicsParams.drag;
    args.dragMaxVelocity = physicsParams.dragMaxVelocity;
    args.dragVelocityPower = physicsParams.dragVelocityPower;
    args.maxDragGrowth = maxDragGrowth;
    args.jointForcesMultiplier = jointForcesMultiplier;
    j = kernel == VidadeKernel::Avx2 ? detail::jointPassAvx2(args, begin, end) : detail::jointPassSse2(args, begin, end);
  }
  for (; j < end; ++j) executeJoint(j);
  if (integration)
    for (int b = begin; b < end; ++b) integration->execute(b);
}

void VidadeForceComputer::initialize(const VidadePhysicsParameters& parameters, int jointCount, int linkCount) {
  dispose();
  job_ = VidadeForceComputerJob{};
  job_.physicsParams = parameters;
  job_.linkCount = linkCount;
  job_.jointCount = jointCount;
  jointCount_ = jointCount;
  linkCount_ = linkCount;
  linkChunks_ = (linkCount + kLinkBatch - 1) / kLinkBatch;
  jointChunks_ = (jointCount + kJointBatch - 1) / kJointBatch;
  const auto persistent = engine::Allocator::Persistent;
  linkForceX_ = engine::NativeArray<float>(linkCount, persistent);
  linkForceY_ = engine::NativeArray<float>(linkCount, persistent);
  jointLinkStart_ = engine::NativeArray<std::int32_t>(jointCount + 1, persistent);
  jointLinkEntries_ = engine::NativeArray<std::int32_t>(linkCount * 2, persistent);
  linkValid_ = engine::NativeArray<std::uint8_t>(linkCount, persistent);
  chunkBadMasses_ = engine::NativeArray<std::int32_t>(jointChunks_, persistent);
  chunkFirstBadMass_ = engine::NativeArray<std::int32_t>(jointChunks_, persistent);
  linkFrom_ = engine::NativeArray<std::int32_t>(linkCount, persistent);
  linkTo_ = engine::NativeArray<std::int32_t>(linkCount, persistent);
  for (engine::NativeArray<float>* a : {&linkRest_, &linkKStretch_, &linkKCompress_, &linkReference_,
                                        &linkBreakStretchNeg_, &linkBreakCompress_, &linkRebound_, &linkDampStretch_,
                                        &linkDampCompress_})
    *a = engine::NativeArray<float>(linkCount, persistent);
#ifndef NDEBUG
  builtFrom_ = engine::NativeArray<VidadeLink>(linkCount, persistent);
#endif
  adjacencyBuilt_ = false;
}

void VidadeForceComputer::dispose() {
  for (engine::NativeArray<float>* a : {&linkForceX_, &linkForceY_, &linkRest_, &linkKStretch_, &linkKCompress_,
                                        &linkReference_, &linkBreakStretchNeg_, &linkBreakCompress_, &linkRebound_,
                                        &linkDampStretch_, &linkDampCompress_})
    a->dispose();
  for (engine::NativeArray<std::int32_t>* a :
       {&jointLinkStart_, &jointLinkEntries_, &chunkBadMasses_, &chunkFirstBadMass_, &linkFrom_, &linkTo_})
    a->dispose();
  linkValid_.dispose();
  builtFrom_.dispose();
  adjacencyBuilt_ = false;
}

VidadeForceComputer::MassReport VidadeForceComputer::massReport() const {
  MassReport report;
  for (int c = 0; c < jointChunks_; ++c) {
    if (chunkBadMasses_[c] == 0) continue;
    if (report.badJoints == 0) report.firstBadJoint = chunkFirstBadMass_[c];
    report.badJoints += chunkBadMasses_[c];
  }
  return report;
}

void VidadeForceComputer::rebuildLinks(const VidadeState& state) {
  adjacencyBuilt_ = true;
#ifndef NDEBUG
  state.links.copyTo(builtFrom_);
#endif
  const std::span<const VidadeLinkParameters> types = job_.physicsParams.linkTypes;
  const int typeCount = static_cast<int>(types.size());
  std::int32_t* start = jointLinkStart_.data();
  std::fill(start, start + jointCount_ + 1, 0);
  int invalid = 0;
  int firstInvalid = -1;
  for (int i = 0; i < linkCount_; ++i) {
    const VidadeLink& l = state.links[i];
    const bool valid = l.jointFrom >= 0 && l.jointFrom < jointCount_ && l.jointTo >= 0 && l.jointTo < jointCount_ &&
                       l.linkType >= 0 && l.linkType < typeCount;
    linkValid_[i] = valid ? 1 : 0;
    // An invalid link keeps joint 0 and zero constants in the vector arrays; it is never
    // evaluated there (any invalid link sends the whole pass to the scalar code).
    linkFrom_[i] = valid ? l.jointFrom : 0;
    linkTo_[i] = valid ? l.jointTo : 0;
    const VidadeLinkParameters p = valid ? types[static_cast<std::size_t>(l.linkType)] : VidadeLinkParameters{};
    linkRest_[i] = l.originalLength;
    linkKStretch_[i] = p.forceLinearStretching;
    linkKCompress_[i] = p.forceLinearCompressing;
    linkReference_[i] = std::max(l.originalLength, p.minimumLengthForSpringForce);
    linkBreakStretchNeg_[i] = -p.breakForceStretching;
    linkBreakCompress_[i] = p.breakForceCompressing;
    linkRebound_[i] = p.reboundForceReduction;
    // The scalar damping term k * (length * massPerLength) * (damping / -1e6) * w, up to the last
    // product, in its own order of evaluation.
    const float linkMass = l.originalLength * p.massPerLength;
    const float damping = p.velocityDamping / -1000000.0f;
    linkDampStretch_[i] = p.forceLinearStretching * linkMass * damping;
    linkDampCompress_[i] = p.forceLinearCompressing * linkMass * damping;
    if (!valid) {
      if (invalid++ == 0) firstInvalid = i;
      continue;
    }
    ++start[l.jointFrom + 1];
    ++start[l.jointTo + 1];
  }
  allLinksValid_ = invalid == 0;
  for (int j = 0; j < jointCount_; ++j) start[j + 1] += start[j];
  // Fill in ascending link order, jointFrom before jointTo: the order of a sequential pass.
  std::int32_t* cursor = jointLinkEntries_.data();
  for (int i = 0; i < linkCount_; ++i) {
    if (!linkValid_[i]) continue;
    const VidadeLink& l = state.links[i];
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
                                                float deltaTime, float jointForcesMultiplier,
                                                const SolverJob* integration) {
  if (!adjacencyBuilt_) {
    rebuildLinks(state);
  } else {
#ifndef NDEBUG
    const std::size_t bytes = sizeof(VidadeLink) * static_cast<std::size_t>(linkCount_);
    if (bytes > 0 && std::memcmp(builtFrom_.data(), state.links.data(), bytes) != 0) {
      engine::Log::error("[VidadePhysicsSolver] Links were edited without linksChanged(); reading them again");
      rebuildLinks(state);
    }
#endif
  }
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
  job_.linkForceX = linkForceX_.data();
  job_.linkForceY = linkForceY_.data();
  job_.jointLinkStart = jointLinkStart_.data();
  job_.jointLinkEntries = jointLinkEntries_.data();
  job_.linkValid = linkValid_.data();
  job_.linkConstants = LinkConstants{linkFrom_.data(),          linkTo_.data(),            linkRest_.data(),
                                     linkKStretch_.data(),      linkKCompress_.data(),     linkReference_.data(),
                                     linkBreakStretchNeg_.data(), linkBreakCompress_.data(), linkRebound_.data(),
                                     linkDampStretch_.data(),   linkDampCompress_.data()};
  job_.kernel = allLinksValid_ ? activeKernel() : VidadeKernel::Scalar;
  job_.integration = integration;
  job_.chunkBadMasses = chunkBadMasses_.data();
  job_.chunkFirstBadMass = chunkFirstBadMass_.data();

  const VidadeForceComputerJob* job = &job_;
  if (linkCount_ <= kSerialLinks && jointCount_ <= kSerialJoints) {
    for (int c = 0; c < linkChunks_; ++c) job->executeLinkChunk(c);
    for (int c = 0; c < jointChunks_; ++c) job->executeJointChunk(c);
    return {};
  }
  // The caller completes the evaluation at once: both passes run now, this thread taking part,
  // one fork-join each, instead of job hand-overs it would only wait for.
  engine::jobs::parallelFor(linkChunks_, 1, [job](int c) { job->executeLinkChunk(c); });
  engine::jobs::parallelFor(jointChunks_, 1, [job](int c) { job->executeJointChunk(c); });
  return {};
}

}  // namespace Vt::VidadePhysics
