// The AVX2 link pass. Only the functions below are compiled for AVX2 (never FMA: contraction
// would change the bits); the solver calls them only where the processor reports AVX2.
#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "simulation/solver/vidade_link_kernel.h"

// GCC compiles this file for AVX2 by its pragma; clang takes -mavx2 for this file from the build.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "simulation/solver/vidade_link_kernel_body.h"

namespace Vt::VidadePhysics {

namespace {

struct Avx2Ops {
  using F = __m256;
  static constexpr int kWidth = 8;
  static F zero() { return _mm256_setzero_ps(); }
  static F set1(float x) { return _mm256_set1_ps(x); }
  static F load(const float* p) { return _mm256_load_ps(p); }
  static F loadu(const float* p) { return _mm256_loadu_ps(p); }
  static void store(float* p, F v) { _mm256_store_ps(p, v); }
  static void storeu(float* p, F v) { _mm256_storeu_ps(p, v); }
  static F add(F a, F b) { return _mm256_add_ps(a, b); }
  static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F div(F a, F b) { return _mm256_div_ps(a, b); }
  static F sqrt(F a) { return _mm256_sqrt_ps(a); }
  static F max(F a, F b) { return _mm256_max_ps(a, b); }  // a > b ? a : b
  static F gt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static F lt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static F ge(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
  static F neq(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_NEQ_UQ); }  // true for NaN, as != is
  static F not_(F a) { return _mm256_xor_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(-1))); }
  static F and_(F a, F b) { return _mm256_and_ps(a, b); }
  static F or_(F a, F b) { return _mm256_or_ps(a, b); }
  static F andnot(F mask, F x) { return _mm256_andnot_ps(mask, x); }
  static F select(F mask, F a, F b) { return _mm256_blendv_ps(b, a, mask); }
  static F abs(F a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
  static F neg(F a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
  static int movemask(F mask) { return _mm256_movemask_ps(mask); }
  static F sqrtInDouble(F a) {
    const __m128 lo = _mm256_cvtpd_ps(_mm256_sqrt_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(a))));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_sqrt_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(a, 1))));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
  }
  // Eight bools (one byte each) to lane masks.
  static F loadBool(const bool* p) {
    const __m256i wide = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    return _mm256_castsi256_ps(_mm256_cmpgt_epi32(wide, _mm256_setzero_si256()));
  }
  static F loadMask(const std::int32_t* p) {
    return _mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(p)));
  }
  // Four (x, y) pairs per vector: a holds pairs 0-3, b pairs 4-7.
  static void loadPairs(const engine::Vec2* p, F& a, F& b) {
    a = _mm256_loadu_ps(reinterpret_cast<const float*>(p));
    b = _mm256_loadu_ps(reinterpret_cast<const float*>(p + 4));
  }
  static void storePairs(engine::Vec2* p, F a, F b) {
    _mm256_storeu_ps(reinterpret_cast<float*>(p), a);
    _mm256_storeu_ps(reinterpret_cast<float*>(p + 4), b);
  }
  static void deinterleave(F a, F b, F& x, F& y) {
    // In-lane shuffles leave the pairs in the order 0 1 4 5 | 2 3 6 7; the permute restores it.
    const __m256 evens = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 odds = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    x = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(evens), 0xD8));
    y = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(odds), 0xD8));
  }
  static void interleave(F x, F y, F& a, F& b) {
    const __m256 lo = _mm256_unpacklo_ps(x, y);  // pairs 0 1 | 4 5
    const __m256 hi = _mm256_unpackhi_ps(x, y);  // pairs 2 3 | 6 7
    a = _mm256_permute2f128_ps(lo, hi, 0x20);
    b = _mm256_permute2f128_ps(lo, hi, 0x31);
  }
  // to - from of eight links' positions and velocities, as x and y lanes: row l holds links
  // l and l + 4, and a transpose within each half gives the lanes. One 16-byte load per link
  // end: on the processors measured that beats the gather instruction.
  static void gatherDelta(const JointMotion* motion, const std::int32_t* from, const std::int32_t* to, F& dx, F& dy,
                          F& dvx, F& dvy) {
    auto end = [motion](const std::int32_t* index, int l) {
      return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(&motion[index[l]].position.x)),
                                  _mm_load_ps(&motion[index[l + 4]].position.x), 1);
    };
    auto row = [&](int l) { return _mm256_sub_ps(end(to, l), end(from, l)); };
    const __m256 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1);
    const __m256 t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3);
    const __m256 t3 = _mm256_unpackhi_ps(r2, r3);
    dx = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    dy = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    dvx = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    dvy = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
  }
  // Four joints' positions and velocities as (x, y) pairs (a: joints 0-3 of x, b of v) to motion[0..3].
  static void storeMotion(JointMotion* motion, F xLo, F xHi, F vLo, F vHi) {
    auto put = [](float* p, __m256 x, __m256 v) {
      const __m256d lo = _mm256_unpacklo_pd(_mm256_castps_pd(x), _mm256_castps_pd(v));  // joints 0 | 2
      const __m256d hi = _mm256_unpackhi_pd(_mm256_castps_pd(x), _mm256_castps_pd(v));  // joints 1 | 3
      _mm256_store_ps(p, _mm256_castpd_ps(_mm256_permute2f128_pd(lo, hi, 0x20)));
      _mm256_store_ps(p + 8, _mm256_castpd_ps(_mm256_permute2f128_pd(lo, hi, 0x31)));
    };
    float* p = &motion->position.x;
    put(p, xLo, vLo);
    put(p + 16, xHi, vHi);
  }
  // Pair l of (a, b) to base[index[l]].
  static void scatterPairs(F a, F b, engine::Vec2* base, const std::int32_t* index) {
    auto put = [base, index](__m128 v, int l) {
      _mm_storel_pi(reinterpret_cast<__m64*>(base + index[l]), v);
      _mm_storeh_pi(reinterpret_cast<__m64*>(base + index[l + 1]), v);
    };
    put(_mm256_castps256_ps128(a), 0);
    put(_mm256_extractf128_ps(a, 1), 2);
    put(_mm256_castps256_ps128(b), 4);
    put(_mm256_extractf128_ps(b, 1), 6);
  }
};

}  // namespace

namespace detail {
int linkPassAvx2(const LinkPassArgs& args, int begin, int end) { return linkPassBody<Avx2Ops>(args, begin, end); }
int jointPassAvx2(const JointPassArgs& args, int begin, int end, BadMassCount& bad) {
  return jointPassBody<Avx2Ops>(args, begin, end, bad);
}
}  // namespace detail

}  // namespace Vt::VidadePhysics

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
