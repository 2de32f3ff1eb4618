// The AVX2 link pass. Only the functions below are compiled for AVX2 (never FMA: contraction
// would change the bits); the solver calls them only where the processor reports AVX2.
#include <immintrin.h>

#include <cmath>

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
};

}  // namespace

namespace detail {
int linkPassAvx2(const LinkPassArgs& args, int begin, int end) { return linkPassBody<Avx2Ops>(args, begin, end); }
int jointPassAvx2(const JointPassArgs& args, int begin, int end) { return jointPassBody<Avx2Ops>(args, begin, end); }
}  // namespace detail

}  // namespace Vt::VidadePhysics

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
