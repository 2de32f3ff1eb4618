/*
 * Computes spring forces of a mass-spring model and the joint accelerations they cause. The link
 * pass writes each valid link's force into one slot per end; the joint pass sums a joint's slots,
 * adds gravity, external force and drag, and can integrate the joint at once, which refreshes the
 * motion copy for the next link pass. initialize sizes the arrays, prepare fills a job for one
 * evaluation, and run cycles through the prepared jobs, serially or in dependent phases. Each used
 * slot has one writing link and a fixed place in its joint's sum, so thread timing cannot change
 * the order of addition.
 */
#include "simulation/solver/vidade_force_computer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/jobs/parallel_phases.h"

namespace Vt::VidadePhysics {

using engine::Vec2;

namespace {
// Links and joints per chunk of a pass; a chunk changes only the scheduling, never the results.
// Joint chunks are whole joint groups.
constexpr int kLinkBatch = 256;
constexpr int kJointBatch = 128;
// Slot rows belong to one joint group, so with whole groups per chunk no two joint chunks read the
// same row.
static_assert(kJointBatch % kJointGroup == 0 && kLinkBatch % 8 == 0, "chunks are whole vectors");
// Up to this size a pass runs on the calling thread: a worker hand-off would cost more than it saves.
constexpr int kSerialLinks = 1024;
constexpr int kSerialJoints = 512;

// Zero yields 0, so a link at exactly its rest length gets no spring direction and a break factor
// of 0.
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

// Exponential approach with strength as the time constant: from 0 towards 1, a deltaTime equal to
// strength gives 1 - exp(-1), about 0.63. A strength of zero or less jumps to the target, which
// also avoids the division by zero.
float smoothedValue(float current, float target, float deltaTime, float strength) {
  if (strength <= 0.0f) return target;
  const float quotient = -deltaTime / strength;
  return target + (current - target) * static_cast<float>(std::exp(static_cast<double>(quotient)));
}

// Evaluates one link in scalar code: spring force from the length error, smoothed break test, then
// rebound reduction and damping along the link. It reads the joint arrays directly, while the
// vector passes are given the motion copy. Each path through a valid link must write both slots,
// because they still hold the force of the previous evaluation.
void VidadeForceComputer::VidadeForceComputerJob::executeLink(int i) const {
  if (!linkValid[i]) {  // no slots: it adds to no joint
    out_linkBreakFactor[i] = 0.0f;
    out_linkBroken[i] = in_linkBroken[i];
    return;
  }
  // Both ends store the same vector. The opposite sign for jointFrom is applied in executeJoint,
  // through the bit that rebuildLinks set in rowSubtract.
  const auto exert = [this, i](Vec2 force) {
    slots[linkConstants.slotTo[i]] = force;
    slots[linkConstants.slotFrom[i]] = force;
  };
  // A broken link stays broken and writes zero forces, so that its last live force is not summed
  // again.
  if (in_linkBroken[i]) {
    out_linkBroken[i] = true;
    out_linkBreakFactor[i] = 0.0f;
    exert(Vec2{});
    return;
  }
  const VidadeLink& link = in_links[i];
  const VidadeLinkParameters& p = physicsParams.linkTypes[static_cast<std::size_t>(link.linkType)];
  const Vec2 d = in_jointPositions[link.jointTo] - in_jointPositions[link.jointFrom];
  // The lower bound keeps the division by length finite when both joints coincide. The direction
  // is then the zero vector, so such a link exerts no force.
  const float length = std::max(d.magnitude(), 0.01f);
  const float e = length - link.originalLength;
  const float s = signOf(e);
  const float k = e > 0.0f ? p.forceLinearStretching : p.forceLinearCompressing;
  // Dividing by at least minimumLengthForSpringForce keeps very short links from becoming
  // extremely stiff for a small length error.
  const float reference = std::max(link.originalLength, p.minimumLengthForSpringForce);
  float force = 0.0f;
  float q = 0.0f;
  const float absE = std::fabs(e);
  // Below the threshold the spring force and q stay 0, but the damping further down still acts.
  if (absE > physicsParams.deltaLengthThreshold) {
    // pow(x, 1) is x exactly; skipping the call for the default power changes no bit.
    const float grown = physicsParams.forceIncreasePower == 1.0f
                            ? absE
                            : static_cast<float>(std::pow(static_cast<double>(absE),
                                                          static_cast<double>(physicsParams.forceIncreasePower)));
    // Negative force pulls the ends together, positive pushes them apart. With k 1000, a length
    // error of 0.1, power 1 and reference 2, force is -50; a stretching limit of 40 then gives q =
    // -50 / -40 = 1.25. q is the load as a share of the break limit for either direction.
    force = -k * s * grown / reference;
    q = e > 0.0f ? force / -p.breakForceStretching : force / p.breakForceCompressing;
  }

  // Breaking and smoothing need time to pass. With a deltaTime of zero the previous factor and
  // flag are copied through, and the forces are still computed.
  if (deltaTime > 0.0f) {
    const float current = std::fabs(in_linkBreakFactor[i]);
    // Smoothing lets a short peak pass without breaking the link: with q 1.5, a previous factor of
    // 0.5 and a decay of 0.82, b is 1.5 - 0.82 = 0.68, still below the limit of 1.
    const float b = physicsParams.breakForceSmoothing <= 0.0f ? q : q + (current - q) * smoothingDecay;
    // The sign records the direction, positive for stretching and negative for compression; the
    // next evaluation takes the absolute value before smoothing.
    out_linkBreakFactor[i] = s * b;
    if (b > 1.0f) {
      out_linkBroken[i] = true;
      exert(Vec2{});
      return;
    }
    // Not broken: the output flag keeps what the buffer held before.
  } else {
    out_linkBreakFactor[i] = in_linkBreakFactor[i];
    out_linkBroken[i] = in_linkBroken[i];
  }

  const Vec2 u = d / length;
  const Vec2 dv = in_jointVelocities[link.jointTo] - in_jointVelocities[link.jointFrom];
  // Relative speed along the link: positive while the ends move apart, negative while they
  // approach.
  const float w = u.x * dv.x + u.y * dv.y;
  // An overloaded link that smoothing still holds together carries no more spring force than its
  // break limit: a force of -50 with q 1.25 becomes -40.
  if (q > 1.0f) force = force / q;
  if (p.reboundForceReduction > 0.0f) {
    const float sf = signOf(force);
    // The force and w share a sign when the spring drives the ends the way they already move, as
    // in a rebound. The reduction scales with w / |dv|, so motion purely along the link takes the
    // full reduction and sideways motion hardly any. A nonzero w implies a nonzero dv, so the
    // division is defined.
    if (sf * w > 0.0f) force = force * (1.0f - p.reboundForceReduction * sf * w / dv.magnitude());
  }
  // The negative divisor makes a positive velocityDamping oppose w. This term is added after the
  // cap, so the total can exceed the break limit.
  force = force + k * (link.originalLength * p.massPerLength) * (p.velocityDamping / -1000000.0f) * w;
  exert(Vec2{u.x * force, u.y * force});
}

// Runs the chosen vector pass over the chunk and finishes with executeLink from the index that
// pass returned. Chunk 1 of 300 links covers links 256 to 299.
void VidadeForceComputer::VidadeForceComputerJob::executeLinkChunk(int chunk) const {
  const int begin = chunk * kLinkBatch;
  const int end = std::min(begin + kLinkBatch, linkCount);
  int i = begin;
  if (kernel != VidadeKernel::Scalar) {
    LinkPassArgs args;
    args.links = linkConstants;
    args.motion = motion;
    args.inBreakFactor = in_linkBreakFactor;
    args.inBroken = in_linkBroken;
    args.outBreakFactor = out_linkBreakFactor;
    args.outBroken = out_linkBroken;
    args.slots = slots;
    args.deltaLengthThreshold = physicsParams.deltaLengthThreshold;
    args.forceIncreasePower = physicsParams.forceIncreasePower;
    args.smoothingDecay = smoothingDecay;
    // Written as the negation of the test in executeLink, so both take the same branch even for a
    // NaN.
    args.smoothing = !(physicsParams.breakForceSmoothing <= 0.0f);
    args.evaluateBreaks = deltaTime > 0.0f;
    i = kernel == VidadeKernel::Avx2 ? detail::linkPassAvx2(args, begin, end) : detail::linkPassSse2(args, begin, end);
  }
  for (; i < end; ++i) executeLink(i);
}

// Turns the summed link forces of one joint into its acceleration and adds the load to its joint
// force. The order matters: the acceleration limit covers link forces and gravity, while external
// force and drag are added after it and are not limited.
void VidadeForceComputer::VidadeForceComputerJob::executeJoint(int j, bool clearForces) const {
  // Done before the mass test, so a joint that is held for its bad mass also starts from zero
  // force.
  if (clearForces) inout_jointForces[j] = Vec2{};
  Vec2 f{};
  // A joint's links sit in consecutive rows at the same lane. For a group size of 8, joint 10 uses
  // lane 2 of the rows of group 1.
  const int lane = j % kJointGroup;
  const std::int32_t firstRow = groupRowStart[j / kJointGroup];
  for (std::int32_t row = firstRow; row < firstRow + jointLinkCount[j]; ++row) {
    const Vec2 lf = slots[static_cast<std::ptrdiff_t>(row) * kJointGroup + lane];
    // A set bit marks this joint as the link's jointFrom, whose force is the negative of the
    // stored one.
    f = (rowSubtract[row] >> lane) & 1 ? f - lf : f + lf;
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
  // Scales the vector down and keeps its direction: a magnitude of 50 with a maximum of 20 gives c
  // = 2.5 and ends at 20. Static joints skip this, so the joint force they report shows the
  // unreduced load.
  if (!isStatic) {
    const float c = a.magnitude() / physicsParams.maximumAcceleration;
    if (c > 1.0f) a = a / c;
  }
  // A zero force divided by a positive mass is that same signed zero: skip the division.
  const Vec2 ext = in_jointExternalForces[j];
  a = Vec2{a.x + (ext.x != 0.0f ? ext.x / m : ext.x), a.y + (ext.y != 0.0f ? ext.y / m : ext.y)};
  const Vec2 v = in_jointVelocities[j];
  const float speed = v.magnitude();
  // A resting joint has no direction of motion, and dividing by its speed would give NaN.
  if (speed > 0.0f) {
    const float grown =
        speed >= physicsParams.dragMaxVelocity ? maxDragGrowth : powerOf(speed, physicsParams.dragVelocityPower);
    // v / speed is the direction, so drag * grown is the size of the deceleration. For v = (3, 4),
    // power 2 and drag 0.1, grown is 25 and the acceleration changes by (-1.5, -2), provided
    // dragMaxVelocity is above 5.
    a = Vec2{a.x - v.x * physicsParams.drag * grown / speed, a.y - v.y * physicsParams.drag * grown / speed};
  }
  Vec2& jf = inout_jointForces[j];
  // Accumulates over evaluations, weighted by the multiplier: ten evaluations at 0.1 each leave
  // their mean. Static joints take part, although their acceleration is stored as zero.
  jf = Vec2{jf.x + m * a.x * jointForcesMultiplier, jf.y + m * a.y * jointForcesMultiplier};
  out_jointAccelerations[j] = isStatic ? Vec2{} : a;
}

// Computes a chunk of joints and, when an integration is set, advances each one as soon as its
// acceleration is known. The vector pass handles the joints up to the index it returns, and the
// loop below handles the rest with the same steps.
void VidadeForceComputer::VidadeForceComputerJob::executeJointChunk(int chunk, bool clearForces) const {
  static_assert(sizeof(VidadeJointProperties) == 1, "the joint pass reads the static flags as bytes");
  const int begin = chunk * kJointBatch;
  const int end = std::min(begin + kJointBatch, jointCount);
  BadMassCount bad;
  int j = begin;
  if (kernel != VidadeKernel::Scalar) {
    JointPassArgs args;
    args.groupRowStart = groupRowStart;
    args.rowSubtract = rowSubtract;
    args.slots = slots;
    args.masses = in_jointMasses;
    args.isStatic = reinterpret_cast<const bool*>(in_jointProperties);
    args.velocities = in_jointVelocities;
    args.externalForces = in_jointExternalForces;
    args.jointForces = inout_jointForces;
    args.accelerations = out_jointAccelerations;
    // The integrator's arrays go to the vector pass too, so it can advance positions and
    // velocities and refresh the motion copy within the same pass.
    if (integration) {
      args.integration.positions = integration->in_bodyPositions;
      args.integration.velocities = integration->in_bodyVelocities;
      args.integration.outPositions = integration->out_bodyPositions;
      args.integration.outVelocities = integration->out_bodyVelocities;
      args.integration.savePositions = integration->save_bodyPositions;
      args.integration.saveVelocities = integration->save_bodyVelocities;
      args.integration.outMotion = motion;
      args.integration.deltaTime = integration->deltaTime;
    }
    args.gravity = physicsParams.gravity;
    args.maximumAcceleration = physicsParams.maximumAcceleration;
    args.drag = physicsParams.drag;
    args.dragMaxVelocity = physicsParams.dragMaxVelocity;
    args.dragVelocityPower = physicsParams.dragVelocityPower;
    args.maxDragGrowth = maxDragGrowth;
    args.jointForcesMultiplier = jointForcesMultiplier;
    args.clearJointForces = clearForces;
    j = kernel == VidadeKernel::Avx2 ? detail::jointPassAvx2(args, begin, end, bad)
                                     : detail::jointPassSse2(args, begin, end, bad);
  }
  for (; j < end; ++j) {
    // The same test as in executeJoint, repeated here to count the held joints. bad continues from
    // what the vector pass found, so its first index is kept.
    const float m = in_jointMasses[j];
    if (!(m > 0.0f) || !std::isfinite(m)) {
      if (bad.count++ == 0) bad.first = j;
    }
    executeJoint(j, clearForces);
    if (integration) {
      // Must follow executeJoint, which stores the acceleration this step integrates. The new
      // state then goes into the motion copy that the next link pass reads.
      integration->execute(j);
      motion[j] = JointMotion{integration->out_bodyPositions[j], integration->out_bodyVelocities[j]};
    }
  }
  // Each chunk writes its own entry, so threads share no counter. An entry is overwritten by each
  // joint pass and so describes the latest one.
  chunkBadMasses[chunk] = bad.count;
  chunkFirstBadMass[chunk] = bad.first;
}

void VidadeForceComputer::VidadeForceComputerJob::executeMotionChunk(int chunk) const {
  const int begin = chunk * kJointBatch;
  const int end = std::min(begin + kJointBatch, jointCount);
  // Places position and velocity of a joint side by side for the vector link pass.
  for (int j = begin; j < end; ++j) motion[j] = JointMotion{in_jointPositions[j], in_jointVelocities[j]};
}

// Sizes all arrays whose length follows from the joint and link counts. The slot rows depend on
// how links are spread over joints, so rebuildLinks allocates them at the first prepare.
void VidadeForceComputer::initialize(const VidadePhysicsParameters& parameters, int jointCount, int linkCount) {
  dispose();
  for (VidadeForceComputerJob& job : jobs_) {
    job = VidadeForceComputerJob{};
    job.physicsParams = parameters;
    job.linkCount = linkCount;
    job.jointCount = jointCount;
  }
  jointCount_ = jointCount;
  linkCount_ = linkCount;
  // Rounds up so a partial chunk counts: 300 links give (300 + 255) / 256 = 2 chunks.
  linkChunks_ = (linkCount + kLinkBatch - 1) / kLinkBatch;
  jointChunks_ = (jointCount + kJointBatch - 1) / kJointBatch;
  const auto persistent = engine::Allocator::Persistent;
  const int groups = (jointCount + kJointGroup - 1) / kJointGroup;
  // The extra entry holds the end of the last group, which is the total number of rows.
  groupRowStart_ = engine::NativeArray<std::int32_t>(groups + 1, persistent);
  jointLinkCount_ = engine::NativeArray<std::int32_t>(jointCount, persistent);
  motion_ = engine::NativeArray<JointMotion>(jointCount, persistent);
  linkValid_ = engine::NativeArray<std::uint8_t>(linkCount, persistent);
  chunkBadMasses_ = engine::NativeArray<std::int32_t>(jointChunks_, persistent);
  chunkFirstBadMass_ = engine::NativeArray<std::int32_t>(jointChunks_, persistent);
  linkChunkJointFirst_ = engine::NativeArray<std::int32_t>(linkChunks_, persistent);
  linkChunkJointEnd_ = engine::NativeArray<std::int32_t>(linkChunks_, persistent);
  jointChunkLinkFirst_ = engine::NativeArray<std::int32_t>(jointChunks_, persistent);
  jointChunkLinkEnd_ = engine::NativeArray<std::int32_t>(jointChunks_, persistent);
  for (engine::NativeArray<std::int32_t>* a : {&linkFrom_, &linkTo_, &linkSlotFrom_, &linkSlotTo_})
    *a = engine::NativeArray<std::int32_t>(linkCount, persistent);
  for (engine::NativeArray<float>* a : {&linkRest_, &linkKStretch_, &linkKCompress_, &linkReference_,
                                        &linkBreakStretchNeg_, &linkBreakCompress_, &linkRebound_, &linkDampStretch_,
                                        &linkDampCompress_})
    *a = engine::NativeArray<float>(linkCount, persistent);
#ifndef NDEBUG
  builtFrom_ = engine::NativeArray<VidadeLink>(linkCount, persistent);
#endif
  adjacencyBuilt_ = false;
}

// Prepared jobs keep raw pointers into these arrays, so after this call they must not run until
// initialize and prepare have been called again.
void VidadeForceComputer::dispose() {
  for (engine::NativeArray<float>* a : {&linkRest_, &linkKStretch_, &linkKCompress_, &linkReference_,
                                        &linkBreakStretchNeg_, &linkBreakCompress_, &linkRebound_, &linkDampStretch_,
                                        &linkDampCompress_})
    a->dispose();
  for (engine::NativeArray<std::int32_t>* a :
       {&groupRowStart_, &jointLinkCount_, &chunkBadMasses_, &chunkFirstBadMass_, &linkFrom_, &linkTo_, &linkSlotFrom_,
        &linkSlotTo_, &linkChunkJointFirst_, &linkChunkJointEnd_, &jointChunkLinkFirst_, &jointChunkLinkEnd_})
    a->dispose();
  slots_.dispose();
  motion_.dispose();
  rowSubtract_.dispose();
  linkValid_.dispose();
  builtFrom_.dispose();
  adjacencyBuilt_ = false;
}

// Chunks are visited in joint order, so the first chunk with a nonzero count holds the lowest bad
// joint index.
VidadeForceComputer::MassReport VidadeForceComputer::massReport() const {
  MassReport report;
  for (int c = 0; c < jointChunks_; ++c) {
    if (chunkBadMasses_[c] == 0) continue;
    if (report.badJoints == 0) report.firstBadJoint = chunkFirstBadMass_[c];
    report.badJoints += chunkBadMasses_[c];
  }
  return report;
}

// Rebuilds everything derived from the links: validity, per-link constants, the slot layout and
// the chunk dependencies. The steps build on each other: links are counted per joint, the counts
// size the rows of each group, and a second walk hands out the slots.
void VidadeForceComputer::rebuildLinks(const VidadeState& state) {
  adjacencyBuilt_ = true;
#ifndef NDEBUG
  state.links.copyTo(builtFrom_);
#endif
  const std::span<const VidadeLinkParameters> types = jobs_[0].physicsParams.linkTypes;
  const int typeCount = static_cast<int>(types.size());
  std::int32_t* count = jointLinkCount_.data();
  std::fill(count, count + jointCount_, 0);
  int invalid = 0;
  int firstInvalid = -1;
  for (int i = 0; i < linkCount_; ++i) {
    const VidadeLink& l = state.links[i];
    const bool valid = l.jointFrom >= 0 && l.jointFrom < jointCount_ && l.jointTo >= 0 && l.jointTo < jointCount_ &&
                       l.linkType >= 0 && l.linkType < typeCount;
    // The slot assignment, the chunk dependencies and executeLink rely on this flag instead of
    // checking the indices again.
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
    // Both ends count, since a link takes a slot at each of its joints.
    ++count[l.jointFrom];
    ++count[l.jointTo];
  }
  allLinksValid_ = invalid == 0;
  // A group has as many rows as its joint with the most links.
  const int groups = groupRowStart_.length() - 1;
  std::int32_t* rowStart = groupRowStart_.data();
  rowStart[0] = 0;
  for (int g = 0; g < groups; ++g) {
    std::int32_t rows = 0;
    // The last group may be partly filled, so the loop stops at jointCount_.
    for (int j = g * kJointGroup; j < std::min(jointCount_, (g + 1) * kJointGroup); ++j) rows = std::max(rows, count[j]);
    // Running sum of rows: groups whose busiest joints have 3 and 5 links start at rows 0 and 3,
    // and the total is 8.
    rowStart[g + 1] = rowStart[g] + rows;
  }
  const int rows = rowStart[groups];
  // Grows only: a bridge read again with as many links needs no new memory.
  if (rowSubtract_.length() < rows) {
    rowSubtract_ = engine::NativeArray<std::uint8_t>(rows, engine::Allocator::Persistent);
    slots_ = engine::NativeArray<Vec2>(rows * kJointGroup, engine::Allocator::Persistent);
  }
  std::fill(rowSubtract_.data(), rowSubtract_.data() + rowSubtract_.length(), std::uint8_t{0});
  // Past a joint's last link its slots stay -0: adding it changes no sum, not even a signed zero.
  std::fill(slots_.data(), slots_.data() + slots_.length(), Vec2{-0.0f, -0.0f});
  // Fill in ascending link order, jointFrom before jointTo: the order of a sequential pass.
  std::fill(count, count + jointCount_, 0);
  // count now serves as the next free row of each joint. The second walk visits the same valid
  // links, so it ends at the same link counts, which executeJoint reads through jointLinkCount.
  const auto slotOf = [&](int joint) {
    const int row = rowStart[joint / kJointGroup] + count[joint]++;
    return std::pair<int, int>{row, row * kJointGroup + joint % kJointGroup};
  };
  for (int i = 0; i < linkCount_; ++i) {
    linkSlotFrom_[i] = 0;
    linkSlotTo_[i] = 0;
    if (!linkValid_[i]) continue;
    const VidadeLink& l = state.links[i];
    const auto [fromRow, fromSlot] = slotOf(l.jointFrom);
    // Each row has one byte with one bit per lane, so joints that share a row can differ in
    // whether they subtract.
    rowSubtract_[fromRow] = static_cast<std::uint8_t>(rowSubtract_[fromRow] | (1u << (l.jointFrom % kJointGroup)));
    linkSlotFrom_[i] = fromSlot;
    linkSlotTo_[i] = slotOf(l.jointTo).second;
  }
  // Chunk dependencies from the valid links (an invalid one reads and writes only its own index).
  std::fill(linkChunkJointFirst_.data(), linkChunkJointFirst_.data() + linkChunks_, jointChunks_);
  // The ranges start empty, with first at the chunk count and end at 0, and the loop below widens
  // them by min and max.
  std::fill(linkChunkJointEnd_.data(), linkChunkJointEnd_.data() + linkChunks_, 0);
  std::fill(jointChunkLinkFirst_.data(), jointChunkLinkFirst_.data() + jointChunks_, linkChunks_);
  std::fill(jointChunkLinkEnd_.data(), jointChunkLinkEnd_.data() + jointChunks_, 0);
  for (int i = 0; i < linkCount_; ++i) {
    if (!linkValid_[i]) continue;
    const VidadeLink& l = state.links[i];
    // Dependencies are one continuous range per chunk. A link between joints 10 and 400 touches
    // joint chunks 0 and 3, so its chunk waits for 0 to 3, including the two between.
    const int linkChunk = i / kLinkBatch;
    for (const int joint : {l.jointFrom, l.jointTo}) {
      const int jointChunk = joint / kJointBatch;
      linkChunkJointFirst_[linkChunk] = std::min(linkChunkJointFirst_[linkChunk], jointChunk);
      linkChunkJointEnd_[linkChunk] = std::max(linkChunkJointEnd_[linkChunk], jointChunk + 1);
      jointChunkLinkFirst_[jointChunk] = std::min(jointChunkLinkFirst_[jointChunk], linkChunk);
      jointChunkLinkEnd_[jointChunk] = std::max(jointChunkLinkEnd_[jointChunk], linkChunk + 1);
    }
  }
  if (invalid > 0)
    engine::Log::error("[VidadePhysicsSolver] " + std::to_string(invalid) +
                       " link(s) refer to a joint or link type that does not exist (first: link " +
                       std::to_string(firstInvalid) + "); they exert no force");
}

// Fills one job for a later run. The job stores pointers into state, result and this object's
// arrays, so those must stay in place until the run has finished. Link data is read again after
// initialize, or when adjacencyBuilt_ was otherwise cleared.
void VidadeForceComputer::prepare(int slot, VidadeState& state, VidadeForceComputationResult& result,
                                  float deltaTime, float jointForcesMultiplier, const SolverJob* integration) {
  // Comes before the pointers are taken, because a rebuild can replace the slot and row arrays. A
  // job filled before such a rebuild has to be prepared again.
  if (!adjacencyBuilt_) {
    rebuildLinks(state);
  } else if (slot == 0) {
#ifndef NDEBUG
    const std::size_t bytes = sizeof(VidadeLink) * static_cast<std::size_t>(linkCount_);
    if (bytes > 0 && std::memcmp(builtFrom_.data(), state.links.data(), bytes) != 0) {
      engine::Log::error("[VidadePhysicsSolver] Links were edited without linksChanged(); reading them again");
      rebuildLinks(state);
    }
#endif
  }
  VidadeForceComputerJob& job = jobs_[slot];
  job.deltaTime = deltaTime;
  job.jointForcesMultiplier = jointForcesMultiplier;
  const VidadePhysicsParameters& p = job.physicsParams;
  if (p.breakForceSmoothing > 0.0f)
    job.smoothingDecay = static_cast<float>(std::exp(static_cast<double>(-deltaTime / p.breakForceSmoothing)));
  // The drag growth at the speed limit is the same for every joint, so it is computed once here
  // and not per fast joint.
  job.maxDragGrowth = powerOf(p.dragMaxVelocity, p.dragVelocityPower);
  job.in_jointMasses = state.jointMasses.data();
  job.in_jointProperties = state.jointProperties.data();
  job.in_jointPositions = state.jointPosAndVel.position.data();
  job.in_jointVelocities = state.jointPosAndVel.velocity.data();
  job.in_jointExternalForces = state.jointExternalForces.data();
  job.inout_jointForces = state.jointForces.data();
  job.in_links = state.links.data();
  job.in_linkBreakFactor = state.linkBreakFactor.data();
  job.in_linkBroken = state.linkBroken.data();
  job.out_linkBroken = result.linkBroken.data();
  job.out_jointAccelerations = result.jointAccelerations.data();
  job.out_linkBreakFactor = result.linkBreakFactor.data();
  job.slots = slots_.data();
  job.motion = motion_.data();
  job.groupRowStart = groupRowStart_.data();
  job.rowSubtract = rowSubtract_.data();
  job.jointLinkCount = jointLinkCount_.data();
  job.linkValid = linkValid_.data();
  job.linkConstants = LinkConstants{linkFrom_.data(),          linkTo_.data(),            linkRest_.data(),
                                    linkKStretch_.data(),      linkKCompress_.data(),     linkReference_.data(),
                                    linkBreakStretchNeg_.data(), linkBreakCompress_.data(), linkRebound_.data(),
                                    linkDampStretch_.data(),   linkDampCompress_.data(),  linkSlotFrom_.data(),
                                    linkSlotTo_.data()};
  // The vector code has no test for validity, so a single invalid link moves both passes to scalar
  // code, where executeLink skips it.
  job.kernel = allLinksValid_ ? activeKernel() : VidadeKernel::Scalar;
  // Copied, so the caller may change or reuse its SolverJob afterwards. The arrays it points to
  // must still outlive the run.
  if (integration) integrations_[slot] = *integration;
  job.integration = integration ? &integrations_[slot] : nullptr;
  job.chunkBadMasses = chunkBadMasses_.data();
  job.chunkFirstBadMass = chunkFirstBadMass_.data();
}

// Runs the evaluations in order, taking the prepared jobs in turn: evaluation e uses job e %
// kPreparedEvaluations. Joint forces are cleared at most once, in evaluation 0, so later
// evaluations add to them.
void VidadeForceComputer::run(int evaluations, bool clearJointForces) {
  if (evaluations <= 0) return;
  const VidadeForceComputerJob* jobs = jobs_;
  // The link pass reads the joints from the motion copy: made at the start, then by each
  // integration (before every evaluation if one of them does not integrate).
  bool integrates = true;
  // Checks just the jobs that will be used: with a single evaluation the other slots may be
  // unprepared.
  for (int e = 0; e < std::min(evaluations, kPreparedEvaluations); ++e) integrates = integrates && jobs[e].integration;
  const int linkChunks = linkChunks_;
  const int jointChunks = jointChunks_;
  // Both counts must be small. Here the passes simply run one after the other, so the chunk
  // dependencies are not needed.
  if (linkCount_ <= kSerialLinks && jointCount_ <= kSerialJoints) {
    for (int e = 0; e < evaluations; ++e) {
      const VidadeForceComputerJob& job = jobs[e % kPreparedEvaluations];
      if (e == 0 || !integrates)
        for (int c = 0; c < jointChunks; ++c) job.executeMotionChunk(c);
      for (int c = 0; c < linkChunks; ++c) job.executeLinkChunk(c);
      for (int c = 0; c < jointChunks; ++c) job.executeJointChunk(c, clearJointForces && e == 0);
    }
    return;
  }
  // Per evaluation a motion copy (first only, unless some do not integrate), its link pass and
  // its joint pass: a joint chunk needs the link chunks of its joints, a link chunk the joint
  // chunks of its ends integrated. Each chunk waits only for those.
  const int perEvaluation = integrates ? 2 : 3;
  // When every job integrates, one copy leads and each evaluation adds two phases, so 3
  // evaluations take 1 + 2 * 3 = 7. Otherwise the copy is the first of three phases in each
  // evaluation, and no lead is needed.
  const int lead = integrates ? 1 : 0;
  // Bounds the memory of a run's phase counters; each run costs one wake-up of the helpers.
  constexpr int kMaxEvaluationsPerRun = 128;
  // Each run numbers its phases from zero and begins with a motion copy again; 300 evaluations are
  // split into 128, 128 and 44.
  for (int done = 0; done < evaluations; done += kMaxEvaluationsPerRun) {
    const int count = std::min(kMaxEvaluationsPerRun, evaluations - done);
    // Phase p: step (p - lead) % perEvaluation of evaluation (p - lead) / perEvaluation; the
    // lead phase (and step -1) is the motion copy.
    const auto stepOf = [=](int phase) { return phase < lead ? -1 : (phase - lead) % perEvaluation - (perEvaluation - 2); };
    // A link chunk reads the motion of its links' ends and writes their force slots; a joint
    // chunk reads its slots and writes its joints' motion; a motion copy writes its joints'.
    const std::int32_t* linkNeedsFirst = linkChunkJointFirst_.data();
    const std::int32_t* linkNeedsEnd = linkChunkJointEnd_.data();
    const std::int32_t* jointNeedsFirst = jointChunkLinkFirst_.data();
    const std::int32_t* jointNeedsEnd = jointChunkLinkEnd_.data();
    engine::jobs::parallelPhases(
        lead + perEvaluation * count,
        [=](int phase) { return stepOf(phase) == 0 ? linkChunks : jointChunks; },
        [=](int phase, int chunk) {
          // Gives the range of chunks in the preceding phase that this chunk waits for. A motion
          // copy needs its own joint chunk alone. The link ranges fit after either a copy or a
          // joint pass, since both are split into the same joint chunks.
          switch (stepOf(phase)) {
            case -1:
              return engine::jobs::PhaseIndexRange{chunk, chunk + 1};
            case 0:
              return engine::jobs::PhaseIndexRange{linkNeedsFirst[chunk], linkNeedsEnd[chunk]};
            default:
              return engine::jobs::PhaseIndexRange{jointNeedsFirst[chunk], jointNeedsEnd[chunk]};
          }
        },
        [=](int phase, int chunk) {
          // With a lead phase, phases 1 and 2 are evaluation 0 and phase 3 is the link pass of
          // evaluation (3 - 1) / 2 = 1.
          const int evaluation = phase < lead ? 0 : (phase - lead) / perEvaluation;
          // Adding done keeps the turn of the jobs going across runs, whatever the number of
          // prepared jobs.
          const VidadeForceComputerJob& job = jobs[(done + evaluation) % kPreparedEvaluations];
          switch (stepOf(phase)) {
            case -1:
              job.executeMotionChunk(chunk);
              break;
            case 0:
              job.executeLinkChunk(chunk);
              break;
            default:
              // done is part of the test, so the first evaluation of a later run does not wipe the
              // forces gathered so far.
              job.executeJointChunk(chunk, clearJointForces && done + evaluation == 0);
              break;
          }
        });
  }
}

}  // namespace Vt::VidadePhysics
