// The vector link and joint passes, written once over an operations type V (SSE2 or AVX2).
// Included by the kernel units after every other header, so that a unit compiled for a wider
// instruction set gives only these functions that instruction set. Mirrors the scalar per-link
// and per-joint evaluation operation by operation: same operands, same order, selects instead
// of branches. A division or root whose result no lane takes is skipped: that changes no bit.
#pragma once

namespace Vt::VidadePhysics::detail {
namespace {

template <class V>
typename V::F signOf(typename V::F x) {
  const typename V::F zero = V::zero();
  return V::or_(V::and_(V::gt(x, zero), V::set1(1.0f)), V::and_(V::lt(x, zero), V::set1(-1.0f)));
}

// Links and joints per block: each pass runs over a block in stages with short dependency
// chains, whose values wait in small buffers, so that the processor overlaps many vectors.
constexpr int kLinkBlock = 64;
constexpr int kJointBlock = 64;

template <class V>
int linkPassBody(const LinkPassArgs& args, int begin, int end) {
  using F = typename V::F;
  constexpr int W = V::kWidth;
  const int stop = begin + (end - begin) / W * W;
  // Copies: the stores below cannot change them, so nothing is read again after each store.
  const LinkPassArgs a = args;
  const LinkConstants c = a.links;
  alignas(32) float lanes[W];
  alignas(32) float lengths[kLinkBlock];
  alignas(32) float unitX[kLinkBlock];
  alignas(32) float unitY[kLinkBlock];
  alignas(32) float closing[kLinkBlock];
  alignas(32) float speeds[kLinkBlock];
  const F zero = V::zero();
  const F one = V::set1(1.0f);
  const F minimumLength = V::set1(0.01f);
  const F threshold = V::set1(a.deltaLengthThreshold);
  const F decay = V::set1(a.smoothingDecay);
  const bool powerIsOne = a.forceIncreasePower == 1.0f;
  const double power = static_cast<double>(a.forceIncreasePower);

  for (int block = begin; block < stop; block += kLinkBlock) {
    const int blockEnd = stop - block < kLinkBlock ? stop : block + kLinkBlock;
    // Geometry: length, direction, closing speed and relative speed of each link.
    for (int i = block; i < blockEnd; i += W) {
      const int o = i - block;
      F ddx, ddy, ddvx, ddvy;
      V::gatherDelta(a.motion, c.jointFrom + i, c.jointTo + i, ddx, ddy, ddvx, ddvy);
      // max(|d|, 0.01) with std::max's operand order (a NaN length stays NaN).
      const F length = V::max(minimumLength, V::sqrt(V::add(V::mul(ddx, ddx), V::mul(ddy, ddy))));
      const F ux = V::div(ddx, length);
      const F uy = V::div(ddy, length);
      V::store(lengths + o, length);
      V::store(unitX + o, ux);
      V::store(unitY + o, uy);
      V::store(closing + o, V::add(V::mul(ux, ddvx), V::mul(uy, ddvy)));
      // Only the rebound reduction reads it.
      V::store(speeds + o, V::sqrt(V::add(V::mul(ddvx, ddvx), V::mul(ddvy, ddvy))));
    }
    // Spring force, break state, rebound and damping; the force to both ends' slots.
    for (int i = block; i < blockEnd; i += W) {
      const int o = i - block;
      const F e = V::sub(V::load(lengths + o), V::loadu(c.originalLength + i));
      const F stretched = V::gt(e, zero);
      const F s = signOf<V>(e);
      const F k = V::select(stretched, V::loadu(c.kStretch + i), V::loadu(c.kCompress + i));
      const F absE = V::abs(e);
      F grown = absE;
      if (!powerIsOne) {
        V::store(lanes, absE);
        for (int l = 0; l < W; ++l) lanes[l] = static_cast<float>(std::pow(static_cast<double>(lanes[l]), power));
        grown = V::load(lanes);
      }
      const F active = V::gt(absE, threshold);
      F force = V::div(V::mul(V::mul(V::neg(k), s), grown), V::loadu(c.reference + i));
      F q = V::div(force, V::select(stretched, V::loadu(c.breakStretchNeg + i), V::loadu(c.breakCompress + i)));
      force = V::and_(active, force);
      q = V::and_(active, q);

      const F inFactor = V::loadu(a.inBreakFactor + i);
      const F inBroken = V::loadBool(a.inBroken + i);
      F zeroForce = inBroken;
      F outFactor = inFactor;
      if (a.evaluateBreaks) {
        const F b = a.smoothing ? V::add(q, V::mul(V::sub(V::abs(inFactor), q), decay)) : q;
        outFactor = V::mul(s, b);
        zeroForce = V::or_(inBroken, V::gt(b, one));
        // A link that does not break keeps what its output flag held before.
        for (int bits = V::movemask(zeroForce); bits != 0; bits &= bits - 1) a.outBroken[i + __builtin_ctz(bits)] = true;
      } else {
        __builtin_memcpy(a.outBroken + i, a.inBroken + i, W);
      }
      V::storeu(a.outBreakFactor + i, V::andnot(inBroken, outFactor));

      const F ux = V::load(unitX + o);
      const F uy = V::load(unitY + o);
      const F w = V::load(closing + o);
      const F capped = V::gt(q, one);
      if (V::movemask(capped) != 0) force = V::select(capped, V::div(force, q), force);
      const F rebound = V::loadu(c.rebound + i);
      const F sf = signOf<V>(force);
      const F relaxes = V::and_(V::gt(rebound, zero), V::gt(V::mul(sf, w), zero));
      if (V::movemask(relaxes) != 0) {
        const F reduced = V::mul(force, V::sub(one, V::div(V::mul(V::mul(rebound, sf), w), V::load(speeds + o))));
        force = V::select(relaxes, reduced, force);
      }
      const F damp = V::select(stretched, V::loadu(c.dampStretch + i), V::loadu(c.dampCompress + i));
      force = V::add(force, V::mul(damp, w));
      F pairsLo, pairsHi;
      V::interleave(V::andnot(zeroForce, V::mul(ux, force)), V::andnot(zeroForce, V::mul(uy, force)), pairsLo,
                    pairsHi);
      V::scatterPairs(pairsLo, pairsHi, a.slots, c.slotTo + i);
      V::scatterPairs(pairsLo, pairsHi, a.slots, c.slotFrom + i);
    }
  }
  return stop;
}

// Lane masks of W / 2 joints' (x, y) pairs, indexed by the joints' subtract bits.
template <int W>
struct PairMasks {
  alignas(32) std::int32_t lanes[1 << (W / 2)][W];
};
template <int W>
constexpr PairMasks<W> makePairMasks() {
  PairMasks<W> m{};
  for (int bits = 0; bits < (1 << (W / 2)); ++bits)
    for (int l = 0; l < W; ++l) m.lanes[bits][l] = ((bits >> (l / 2)) & 1) ? -1 : 0;
  return m;
}
template <int W>
inline constexpr PairMasks<W> kPairMasks = makePairMasks<W>();

template <class V>
int jointPassBody(const JointPassArgs& args, int begin, int end, BadMassCount& bad) {
  using F = typename V::F;
  constexpr int W = V::kWidth;
  constexpr int G = kJointGroup;
  constexpr int RowVectors = 2 * G / W;  // (x, y) pairs of one row
  static_assert(G % W == 0, "a joint group is whole vectors");
  const JointPassArgs a = args;  // a copy the stores below cannot change
  const int stop = begin + (end - begin) / G * G;
  alignas(32) float lanes[W];
  const F zero = V::zero();
  const F one = V::set1(1.0f);
  const F infinity = V::set1(__builtin_huge_valf());
  const F gx = V::set1(a.gravity.x);
  const F gy = V::set1(a.gravity.y);
  const F maximumAcceleration = V::set1(a.maximumAcceleration);
  const F drag = V::set1(a.drag);
  const F dragMaxVelocity = V::set1(a.dragMaxVelocity);
  const F maxDragGrowth = V::set1(a.maxDragGrowth);
  const F multiplier = V::set1(a.jointForcesMultiplier);
  const F h = V::set1(a.integration.deltaTime);
  const bool powerIsHalf = a.dragVelocityPower == 0.5f;
  const bool powerIsOne = a.dragVelocityPower == 1.0f;
  const double power = static_cast<double>(a.dragVelocityPower);
  const JointIntegration& in = a.integration;
  const PairMasks<W>& masks = kPairMasks<W>;

  alignas(32) float sumX[kJointBlock];
  alignas(32) float sumY[kJointBlock];
  alignas(32) float accX[kJointBlock];
  alignas(32) float accY[kJointBlock];
  static_assert(kJointBlock % G == 0, "a block is whole joint groups");

  for (int block = begin; block < stop; block += kJointBlock) {
    const int blockEnd = stop - block < kJointBlock ? stop : block + kJointBlock;
    // Each joint's links in ascending link order, from a zero start: the scalar sum.
    for (int group = block; group < blockEnd; group += G) {
      F sum[RowVectors];
      for (F& s : sum) s = zero;
      const int rowEnd = a.groupRowStart[group / G + 1];
      for (int row = a.groupRowStart[group / G]; row < rowEnd; ++row) {
        const float* slot = reinterpret_cast<const float*>(a.slots + static_cast<std::ptrdiff_t>(row) * G);
        const int subtract = a.rowSubtract[row];
        for (int v = 0; v < RowVectors; ++v) {
          const F f = V::load(slot + v * W);
          const F takeAway = V::loadMask(masks.lanes[(subtract >> (v * W / 2)) & ((1 << (W / 2)) - 1)]);
          sum[v] = V::select(takeAway, V::sub(sum[v], f), V::add(sum[v], f));
        }
      }
      for (int part = 0; part < G / W; ++part) {
        F fx, fy;
        V::deinterleave(sum[2 * part], sum[2 * part + 1], fx, fy);
        V::store(sumX + group - block + part * W, fx);
        V::store(sumY + group - block + part * W, fy);
      }
    }
    // The links' force per mass, gravity, the acceleration cap and the external force.
    for (int j = block; j < blockEnd; j += W) {
      const int o = j - block;
      const F m = V::loadu(a.masses + j);
      F ax = V::add(V::div(V::load(sumX + o), m), gx);
      F ay = V::add(V::div(V::load(sumY + o), m), gy);
      const F c = V::div(V::sqrt(V::add(V::mul(ax, ax), V::mul(ay, ay))), maximumAcceleration);
      const F limit = V::andnot(V::loadBool(a.isStatic + j), V::gt(c, one));
      if (V::movemask(limit) != 0) {
        ax = V::select(limit, V::div(ax, c), ax);
        ay = V::select(limit, V::div(ay, c), ay);
      }
      F pairLo, pairHi;
      F ux, uy;
      V::loadPairs(a.externalForces + j, pairLo, pairHi);
      V::deinterleave(pairLo, pairHi, ux, uy);
      // A zero force divided by a positive mass is that same signed zero: the scalar code skips it.
      const F pushX = V::neq(ux, zero);
      const F pushY = V::neq(uy, zero);
      if (V::movemask(V::or_(pushX, pushY)) != 0) {
        ax = V::add(ax, V::select(pushX, V::div(ux, m), ux));
        ay = V::add(ay, V::select(pushY, V::div(uy, m), uy));
      } else {
        ax = V::add(ax, ux);
        ay = V::add(ay, uy);
      }
      V::store(accX + o, ax);
      V::store(accY + o, ay);
    }
    // Drag, the joint force, the output and the integration.
    for (int j = block; j < blockEnd; j += W) {
      const int o = j - block;
      const F m = V::loadu(a.masses + j);
      const F isStatic = V::loadBool(a.isStatic + j);
      // A joint without a usable mass is held like an anchor and adds no joint force.
      const F good = V::and_(V::gt(m, zero), V::lt(V::abs(m), infinity));
      const int badBits = ~V::movemask(good) & ((1 << W) - 1);
      if (badBits != 0) {
        if (bad.count == 0) bad.first = j + __builtin_ctz(badBits);
        bad.count += __builtin_popcount(static_cast<unsigned>(badBits));
      }
      F ax = V::load(accX + o);
      F ay = V::load(accY + o);
      F pairLo, pairHi;
      F wx, wy;
      V::loadPairs(a.velocities + j, pairLo, pairHi);
      V::deinterleave(pairLo, pairHi, wx, wy);
      const F speed = V::sqrt(V::add(V::mul(wx, wx), V::mul(wy, wy)));
      const F moving = V::gt(speed, zero);
      if (V::movemask(moving) != 0) {
        const F slow = V::andnot(V::ge(speed, dragMaxVelocity), moving);
        F grown = maxDragGrowth;
        if (V::movemask(slow) != 0) {
          F slowGrowth;
          if (powerIsHalf) {
            slowGrowth = V::sqrtInDouble(speed);  // the scalar code's power 0.5
          } else if (powerIsOne) {
            slowGrowth = speed;  // pow(x, 1) is x exactly
          } else {
            V::store(lanes, speed);
            for (int l = 0; l < W; ++l) lanes[l] = static_cast<float>(std::pow(static_cast<double>(lanes[l]), power));
            slowGrowth = V::load(lanes);
          }
          grown = V::select(slow, slowGrowth, maxDragGrowth);
        }
        ax = V::select(moving, V::sub(ax, V::div(V::mul(V::mul(wx, drag), grown), speed)), ax);
        ay = V::select(moving, V::sub(ay, V::div(V::mul(V::mul(wy, drag), grown), speed)), ay);
      }
      F addLo, addHi, goodLo, goodHi, forceLo, forceHi;
      V::interleave(V::mul(V::mul(m, ax), multiplier), V::mul(V::mul(m, ay), multiplier), addLo, addHi);
      V::interleave(good, good, goodLo, goodHi);
      if (a.clearJointForces) {
        forceLo = zero;
        forceHi = zero;
      } else {
        V::loadPairs(a.jointForces + j, forceLo, forceHi);
      }
      V::storePairs(a.jointForces + j, V::select(goodLo, V::add(forceLo, addLo), forceLo),
                    V::select(goodHi, V::add(forceHi, addHi), forceHi));
      const F held = V::or_(isStatic, V::not_(good));
      F accLo, accHi;
      V::interleave(V::andnot(held, ax), V::andnot(held, ay), accLo, accHi);
      V::storePairs(a.accelerations + j, accLo, accHi);
      if (in.positions) {
        F xLo, xHi, vLo, vHi;
        V::loadPairs(in.positions + j, xLo, xHi);
        V::loadPairs(in.velocities + j, vLo, vHi);
        if (in.savePositions) {
          V::storePairs(in.savePositions + j, xLo, xHi);
          V::storePairs(in.saveVelocities + j, vLo, vHi);
        }
        vLo = V::add(vLo, V::mul(accLo, h));
        vHi = V::add(vHi, V::mul(accHi, h));
        xLo = V::add(xLo, V::mul(vLo, h));
        xHi = V::add(xHi, V::mul(vHi, h));
        V::storePairs(in.outVelocities + j, vLo, vHi);
        V::storePairs(in.outPositions + j, xLo, xHi);
        V::storeMotion(in.outMotion + j, xLo, xHi, vLo, vHi);
      }
    }
  }
  return stop;
}

}  // namespace
}  // namespace Vt::VidadePhysics::detail
