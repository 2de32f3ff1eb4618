/*
 * Runs the shared link and joint passes four lanes at a time and picks the kernel at run time. The
 * two pass functions hand their range to templates that take each vector operation from Sse2Ops,
 * so its operand order and NaN behaviour decide the result bits. The choice of kernel is separate:
 * forceKernel stores an override for the whole process, and activeKernel returns it or else asks
 * the processor.
 */
#include "simulation/solver/vidade_link_kernel.h"

#include <emmintrin.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "simulation/solver/vidade_link_kernel_body.h"

namespace Vt::VidadePhysics {

namespace {

// Four links per vector with the instructions every x86-64 processor has.
struct Sse2Ops {
  using F = __m128;
  static constexpr int kWidth = 4;
  static F zero() { return _mm_setzero_ps(); }
  static F set1(float x) { return _mm_set1_ps(x); }
  // Needs a 16-byte boundary. The passes use it for their own aligned buffers and for slot rows,
  // so the slot array must start on one; a row of eight pairs is 64 bytes, which keeps later rows
  // aligned.
  static F load(const float* p) { return _mm_load_ps(p); }
  static F loadu(const float* p) { return _mm_loadu_ps(p); }
  static void store(float* p, F v) { _mm_store_ps(p, v); }
  static void storeu(float* p, F v) { _mm_storeu_ps(p, v); }
  static F add(F a, F b) { return _mm_add_ps(a, b); }
  static F sub(F a, F b) { return _mm_sub_ps(a, b); }
  static F mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F div(F a, F b) { return _mm_div_ps(a, b); }
  static F sqrt(F a) { return _mm_sqrt_ps(a); }
  static F max(F a, F b) { return _mm_max_ps(a, b); }  // a > b ? a : b
  static F gt(F a, F b) { return _mm_cmpgt_ps(a, b); }
  static F lt(F a, F b) { return _mm_cmplt_ps(a, b); }
  static F ge(F a, F b) { return _mm_cmpge_ps(a, b); }
  static F neq(F a, F b) { return _mm_cmpneq_ps(a, b); }  // true for NaN, as != is
  static F not_(F a) { return _mm_xor_ps(a, _mm_castsi128_ps(_mm_set1_epi32(-1))); }
  static F and_(F a, F b) { return _mm_and_ps(a, b); }
  static F or_(F a, F b) { return _mm_or_ps(a, b); }
  static F andnot(F mask, F x) { return _mm_andnot_ps(mask, x); }
  // A bitwise blend: each mask lane must be all ones or all zeros, or the bits of a and b would
  // mix.
  static F select(F mask, F a, F b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
  static F abs(F a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
  // Flips the sign bit, so +0 becomes -0, which subtracting from zero would not give.
  static F neg(F a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
  static int movemask(F mask) { return _mm_movemask_ps(mask); }
  static F sqrtInDouble(F a) {
    const __m128 lo = _mm_cvtpd_ps(_mm_sqrt_pd(_mm_cvtps_pd(a)));
    // The conversion to double reads only the two low lanes, so lanes 2 and 3 are moved down
    // first.
    const __m128 hi = _mm_cvtpd_ps(_mm_sqrt_pd(_mm_cvtps_pd(_mm_movehl_ps(a, a))));
    return _mm_movelh_ps(lo, hi);
  }
  // Four bools (one byte each) to lane masks.
  static F loadBool(const bool* p) {
    int bytes;
    __builtin_memcpy(&bytes, p, sizeof bytes);
    const __m128i z = _mm_setzero_si128();
    // Zero bytes widen each bool to 32 bits: bytes 1 0 0 1 become lanes 1 0 0 1, and the
    // comparison turns them into -1 0 0 -1.
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), z), z);
    return _mm_castsi128_ps(_mm_cmpgt_epi32(wide, z));
  }
  static F loadMask(const std::int32_t* p) { return _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(p))); }
  // Two (x, y) pairs per vector: a holds pairs 0-1, b pairs 2-3.
  static void loadPairs(const engine::Vec2* p, F& a, F& b) {
    a = _mm_loadu_ps(reinterpret_cast<const float*>(p));
    b = _mm_loadu_ps(reinterpret_cast<const float*>(p + 2));
  }
  static void storePairs(engine::Vec2* p, F a, F b) {
    _mm_storeu_ps(reinterpret_cast<float*>(p), a);
    _mm_storeu_ps(reinterpret_cast<float*>(p + 2), b);
  }
  static void deinterleave(F a, F b, F& x, F& y) {
    // From x0 y0 x1 y1 and x2 y2 x3 y3, lanes 0 and 2 of each give x0 x1 x2 x3; lanes 1 and 3 give
    // the y values.
    x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  static void interleave(F x, F y, F& a, F& b) {
    a = _mm_unpacklo_ps(x, y);
    b = _mm_unpackhi_ps(x, y);
  }
  // to - from of four links' positions and velocities, as x and y lanes.
  static void gatherDelta(const JointMotion* motion, const std::int32_t* from, const std::int32_t* to, F& dx, F& dy,
                          F& dvx, F& dvy) {
    auto row = [motion, from, to](int l) {
      return _mm_sub_ps(_mm_load_ps(&motion[to[l]].position.x), _mm_load_ps(&motion[from[l]].position.x));
    };
    // Until the transpose these four hold one link each, as dx dy dvx dvy.
    dx = row(0);
    dy = row(1);
    dvx = row(2);
    dvy = row(3);
    _MM_TRANSPOSE4_PS(dx, dy, dvx, dvy);
  }
  // W joints' positions and velocities as (x, y) pairs to motion[0..3].
  static void storeMotion(JointMotion* motion, F xLo, F xHi, F vLo, F vHi) {
    float* p = &motion->position.x;
    _mm_store_ps(p, _mm_movelh_ps(xLo, vLo));
    // movehl puts the high half of its second operand first, so the position is passed last to
    // land before the velocity.
    _mm_store_ps(p + 4, _mm_movehl_ps(vLo, xLo));
    _mm_store_ps(p + 8, _mm_movelh_ps(xHi, vHi));
    _mm_store_ps(p + 12, _mm_movehl_ps(vHi, xHi));
  }
  // Pair l of (a, b) to base[index[l]].
  static void scatterPairs(F a, F b, engine::Vec2* base, const std::int32_t* index) {
    // Each store writes only eight bytes, leaving the neighbouring slots of the row untouched.
    _mm_storel_pi(reinterpret_cast<__m64*>(base + index[0]), a);
    _mm_storeh_pi(reinterpret_cast<__m64*>(base + index[1]), a);
    _mm_storel_pi(reinterpret_cast<__m64*>(base + index[2]), b);
    _mm_storeh_pi(reinterpret_cast<__m64*>(base + index[3]), b);
  }
};

bool avx2Available() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

std::atomic<VidadeKernel> g_forced{VidadeKernel::Auto};

}  // namespace

namespace detail {
// With begin 0 and end 10 this returns 8, leaving links 8 and 9 to the caller.
int linkPassSse2(const LinkPassArgs& args, int begin, int end) { return linkPassBody<Sse2Ops>(args, begin, end); }
int jointPassSse2(const JointPassArgs& args, int begin, int end, BadMassCount& bad) {
  return jointPassBody<Sse2Ops>(args, begin, end, bad);
}
}  // namespace detail

bool kernelSupported(VidadeKernel kernel) {
  switch (kernel) {
    case VidadeKernel::Auto:
    case VidadeKernel::Scalar:
    case VidadeKernel::Sse2:
      return true;
    case VidadeKernel::Avx2:
      return avx2Available();
  }
  // Reached only by a value outside the enumerators, which forceKernel then refuses.
  return false;
}

bool forceKernel(VidadeKernel kernel) {
  // Checked before storing because activeKernel returns a forced kernel without testing it again.
  if (!kernelSupported(kernel)) return false;
  // Relaxed order is enough, as no other data is published through this value.
  g_forced.store(kernel, std::memory_order_relaxed);
  return true;
}

VidadeKernel activeKernel() {
  const VidadeKernel forced = g_forced.load(std::memory_order_relaxed);
  if (forced != VidadeKernel::Auto) return forced;
  // Scalar is not a candidate here; it is returned only when forced.
  return avx2Available() ? VidadeKernel::Avx2 : VidadeKernel::Sse2;
}

const char* kernelName(VidadeKernel kernel) {
  switch (kernel) {
    case VidadeKernel::Auto:
      return "auto";
    case VidadeKernel::Scalar:
      return "scalar";
    case VidadeKernel::Sse2:
      return "sse2";
    case VidadeKernel::Avx2:
      return "avx2";
  }
  return "unknown";
}

}  // namespace Vt::VidadePhysics
