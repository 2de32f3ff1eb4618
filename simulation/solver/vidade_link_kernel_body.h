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

template <class V>
int jointPassBody(const JointPassArgs& a, int begin, int end) {
  using F = typename V::F;
  constexpr int W = V::kWidth;
  const int stop = begin + (end - begin) / W * W;
  alignas(32) float fx[kGatherBlock];
  alignas(32) float fy[kGatherBlock];
  alignas(32) float vx[kGatherBlock];
  alignas(32) float vy[kGatherBlock];
  alignas(32) float ex[kGatherBlock];
  alignas(32) float ey[kGatherBlock];
  alignas(32) float outX[kGatherBlock];
  alignas(32) float outY[kGatherBlock];
  alignas(32) float addX[kGatherBlock];
  alignas(32) float addY[kGatherBlock];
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
  const bool powerIsHalf = a.dragVelocityPower == 0.5f;
  const bool powerIsOne = a.dragVelocityPower == 1.0f;
  const double power = static_cast<double>(a.dragVelocityPower);
  int usable[kGatherBlock / W];

  for (int block = begin; block < stop; block += kGatherBlock) {
    const int blockEnd = stop - block < kGatherBlock ? stop : block + kGatherBlock;
    for (int j = block; j < blockEnd; ++j) {
      float sx = 0.0f;
      float sy = 0.0f;
      for (std::int32_t e = a.linkStart[j]; e < a.linkStart[j + 1]; ++e) {
        const std::int32_t entry = a.linkEntries[e];
        const float lx = a.linkForceX[entry >> 1];
        const float ly = a.linkForceY[entry >> 1];
        if (entry & 1) {
          sx = sx + lx;
          sy = sy + ly;
        } else {
          sx = sx - lx;
          sy = sy - ly;
        }
      }
      fx[j - block] = sx;
      fy[j - block] = sy;
      vx[j - block] = a.velocities[j].x;
      vy[j - block] = a.velocities[j].y;
      ex[j - block] = a.externalForces[j].x;
      ey[j - block] = a.externalForces[j].y;
    }
    for (int j = block; j < blockEnd; j += W) {
      const int o = j - block;
      const F m = V::loadu(a.masses + j);
      const F isStatic = V::loadBool(a.isStatic + j);
      // A joint without a usable mass is held like an anchor and adds no joint force.
      const F good = V::and_(V::gt(m, zero), V::lt(V::abs(m), infinity));
      F ax = V::add(V::div(V::load(fx + o), m), gx);
      F ay = V::add(V::div(V::load(fy + o), m), gy);
      const F c = V::div(V::sqrt(V::add(V::mul(ax, ax), V::mul(ay, ay))), maximumAcceleration);
      const F limit = V::andnot(isStatic, V::gt(c, one));
      ax = V::select(limit, V::div(ax, c), ax);
      ay = V::select(limit, V::div(ay, c), ay);
      const F ux = V::load(ex + o);
      const F uy = V::load(ey + o);
      // A zero force divided by a positive mass is that same signed zero: the scalar code skips it.
      ax = V::add(ax, V::select(V::neq(ux, zero), V::div(ux, m), ux));
      ay = V::add(ay, V::select(V::neq(uy, zero), V::div(uy, m), uy));
      const F wx = V::load(vx + o);
      const F wy = V::load(vy + o);
      const F speed = V::sqrt(V::add(V::mul(wx, wx), V::mul(wy, wy)));
      const F moving = V::gt(speed, zero);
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
      V::store(addX + o, V::mul(V::mul(m, ax), multiplier));
      V::store(addY + o, V::mul(V::mul(m, ay), multiplier));
      const F held = V::or_(isStatic, V::not_(good));
      V::store(outX + o, V::andnot(held, ax));
      V::store(outY + o, V::andnot(held, ay));
      usable[o / W] = V::movemask(good);
    }
    for (int j = block; j < blockEnd; ++j) {
      const int o = j - block;
      a.accelerations[j] = engine::Vec2{outX[o], outY[o]};
      if ((usable[o / W] >> (o % W)) & 1) {
        engine::Vec2& jf = a.jointForces[j];
        jf = engine::Vec2{jf.x + addX[o], jf.y + addY[o]};
      }
    }
  }
  return stop;
}

}  // namespace
}  // namespace Vt::VidadePhysics::detail
