// The vector link pass, written once over an operations type V (SSE2 or AVX2). Included by the
// kernel units after every other header, so that a unit compiled for a wider instruction set
// gives only these functions that instruction set. Mirrors the scalar per-link evaluation
// operation by operation: same operands, same order, selects instead of branches.
#pragma once

namespace Vt::VidadePhysics::detail {
namespace {

// Links whose joint differences are gathered into a contiguous block before the vector math.
constexpr int kGatherBlock = 256;

template <class V>
typename V::F signOf(typename V::F x) {
  const typename V::F zero = V::zero();
  return V::or_(V::and_(V::gt(x, zero), V::set1(1.0f)), V::and_(V::lt(x, zero), V::set1(-1.0f)));
}

template <class V>
int linkPassBody(const LinkPassArgs& a, int begin, int end) {
  using F = typename V::F;
  constexpr int W = V::kWidth;
  const int stop = begin + (end - begin) / W * W;
  const LinkConstants& c = a.links;
  alignas(32) float dx[kGatherBlock];
  alignas(32) float dy[kGatherBlock];
  alignas(32) float dvx[kGatherBlock];
  alignas(32) float dvy[kGatherBlock];
  alignas(32) float lanes[W];
  const F zero = V::zero();
  const F one = V::set1(1.0f);
  const F minimumLength = V::set1(0.01f);
  const F threshold = V::set1(a.deltaLengthThreshold);
  const F decay = V::set1(a.smoothingDecay);
  const bool powerIsOne = a.forceIncreasePower == 1.0f;
  const double power = static_cast<double>(a.forceIncreasePower);

  for (int block = begin; block < stop; block += kGatherBlock) {
    const int blockEnd = stop - block < kGatherBlock ? stop : block + kGatherBlock;
    for (int i = block; i < blockEnd; ++i) {
      const engine::Vec2 xf = a.positions[c.jointFrom[i]];
      const engine::Vec2 xt = a.positions[c.jointTo[i]];
      const engine::Vec2 vf = a.velocities[c.jointFrom[i]];
      const engine::Vec2 vt = a.velocities[c.jointTo[i]];
      dx[i - block] = xt.x - xf.x;
      dy[i - block] = xt.y - xf.y;
      dvx[i - block] = vt.x - vf.x;
      dvy[i - block] = vt.y - vf.y;
    }
    for (int i = block; i < blockEnd; i += W) {
      const int o = i - block;
      const F ddx = V::load(dx + o);
      const F ddy = V::load(dy + o);
      const F ddvx = V::load(dvx + o);
      const F ddvy = V::load(dvy + o);
      // max(|d|, 0.01) with std::max's operand order (a NaN length stays NaN).
      const F length = V::max(minimumLength, V::sqrt(V::add(V::mul(ddx, ddx), V::mul(ddy, ddy))));
      const F e = V::sub(length, V::loadu(c.originalLength + i));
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
        for (int l = 0; l < W; ++l) a.outBroken[i + l] = a.inBroken[i + l];
      }
      V::storeu(a.outBreakFactor + i, V::andnot(inBroken, outFactor));

      const F ux = V::div(ddx, length);
      const F uy = V::div(ddy, length);
      const F w = V::add(V::mul(ux, ddvx), V::mul(uy, ddvy));
      force = V::select(V::gt(q, one), V::div(force, q), force);
      const F rebound = V::loadu(c.rebound + i);
      const F sf = signOf<V>(force);
      const F relaxes = V::and_(V::gt(rebound, zero), V::gt(V::mul(sf, w), zero));
      const F dvLength = V::sqrt(V::add(V::mul(ddvx, ddvx), V::mul(ddvy, ddvy)));
      const F reduced = V::mul(force, V::sub(one, V::div(V::mul(V::mul(rebound, sf), w), dvLength)));
      force = V::select(relaxes, reduced, force);
      const F damp = V::select(stretched, V::loadu(c.dampStretch + i), V::loadu(c.dampCompress + i));
      force = V::add(force, V::mul(damp, w));
      V::storeu(a.forceX + i, V::andnot(zeroForce, V::mul(ux, force)));
      V::storeu(a.forceY + i, V::andnot(zeroForce, V::mul(uy, force)));
    }
  }
  return stop;
}

}  // namespace
}  // namespace Vt::VidadePhysics::detail
