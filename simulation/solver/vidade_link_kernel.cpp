#include "simulation/solver/vidade_link_kernel.h"

#include <emmintrin.h>

#include <atomic>
#include <cmath>

#include "simulation/solver/vidade_link_kernel_body.h"

namespace Vt::VidadePhysics {

namespace {

// Four links per vector with the instructions every x86-64 processor has.
struct Sse2Ops {
  using F = __m128;
  static constexpr int kWidth = 4;
  static F zero() { return _mm_setzero_ps(); }
  static F set1(float x) { return _mm_set1_ps(x); }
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
  static F select(F mask, F a, F b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
  static F abs(F a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
  static F neg(F a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
  static int movemask(F mask) { return _mm_movemask_ps(mask); }
  static F sqrtInDouble(F a) {
    const __m128 lo = _mm_cvtpd_ps(_mm_sqrt_pd(_mm_cvtps_pd(a)));
    const __m128 hi = _mm_cvtpd_ps(_mm_sqrt_pd(_mm_cvtps_pd(_mm_movehl_ps(a, a))));
    return _mm_movelh_ps(lo, hi);
  }
  // Four bools (one byte each) to lane masks.
  static F loadBool(const bool* p) {
    int bytes;
    __builtin_memcpy(&bytes, p, sizeof bytes);
    const __m128i z = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), z), z);
    return _mm_castsi128_ps(_mm_cmpgt_epi32(wide, z));
  }
};

bool avx2Available() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

std::atomic<VidadeKernel> g_forced{VidadeKernel::Auto};

}  // namespace

namespace detail {
int linkPassSse2(const LinkPassArgs& args, int begin, int end) { return linkPassBody<Sse2Ops>(args, begin, end); }
int jointPassSse2(const JointPassArgs& args, int begin, int end) { return jointPassBody<Sse2Ops>(args, begin, end); }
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
  return false;
}

bool forceKernel(VidadeKernel kernel) {
  if (!kernelSupported(kernel)) return false;
  g_forced.store(kernel, std::memory_order_relaxed);
  return true;
}

VidadeKernel activeKernel() {
  const VidadeKernel forced = g_forced.load(std::memory_order_relaxed);
  if (forced != VidadeKernel::Auto) return forced;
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
