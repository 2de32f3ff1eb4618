/*
 * Converts between float and half bit patterns with integer arithmetic alone, handling normal,
 * subnormal and special values in separate branches.
 */
#include "utils/float16.h"

#include <bit>

namespace Vt::Essentials::Math {

uint16_t Float16::From32To16(float fval) {
  const uint32_t bits = std::bit_cast<uint32_t>(fval);
  const uint32_t magnitude = bits & 0x7FFFFFFFu;
  const uint32_t sign = (bits >> 16) & 0x8000u;
  // Half of the 13 dropped mantissa bits: ties round away from zero.
  const uint32_t val = magnitude + 0x1000u;
  // 0x47800000 is 65536.0f. For 65520.0f only the biased value reaches it, so the result is
  // 0x7BFF, which is 65504.
  if (val >= 0x47800000u) {
    if (magnitude >= 0x47800000u) {
      if (val < 0x7F800000u) return static_cast<uint16_t>(sign | 0x7C00u);
      return static_cast<uint16_t>(sign | 0x7C00u | ((bits & 0x007FFFFFu) >> 13));
    }
    // Only the rounding bias carried it over: the largest finite half.
    return static_cast<uint16_t>(sign | 0x7BFFu);
  }
  // Subtracting 0x38000000 rebiases the exponent from 127 to 15: 1.0f becomes 0x3C00.
  if (val >= 0x38800000u) return static_cast<uint16_t>(sign | (((val - 0x38000000u) >> 13) & 0xFFFFu));
  if (val < 0x33000000u) return static_cast<uint16_t>(sign);
  const uint32_t e = magnitude >> 23;
  const uint32_t m = (bits & 0x007FFFFFu) | 0x00800000u;
  const uint32_t shiftUp = (e - 102u) & 31u;
  const uint32_t shiftDown = (126u - e) & 31u;
  // Subnormal halves count units of 2^-24. For 2^-15, e is 112, so (0x800000 + 0x2000) >> 14 gives
  // 0x200.
  return static_cast<uint16_t>(sign | ((m + (0x00800000u >> shiftUp)) >> shiftDown));
}

float Float16::From16To32(uint16_t hbits) {
  uint32_t mant = hbits & 0x03FFu;
  uint32_t exp = hbits & 0x7C00u;
  if (exp == 0x7C00u) {
    exp = 0x3FC00u;
  } else if (exp != 0) {
    exp += 0x1C000u;
  } else if (mant != 0) {
    exp = 0x1C400u;
    // Shifts the leading bit into the implicit position, lowering the exponent each time; 0x0001
    // takes ten shifts and becomes 2^-24.
    do {
      exp -= 0x400u;
      mant <<= 1;
    } while ((mant & 0x400u) == 0);
    mant &= 0x3FFu;
  }
  const uint32_t bits = ((static_cast<uint32_t>(hbits) & 0x8000u) << 16) | ((exp | mant) << 13);
  return std::bit_cast<float>(bits);
}

}  // namespace Vt::Essentials::Math
