// IEEE 754 half-precision value (16 bits) with the conversions to and from float.
// Narrowing rounds to nearest with ties away from zero; widening is exact.
#pragma once
#include <cstdint>

namespace Vt::Essentials::Math {

struct Float16 {
  uint16_t float16 = 0;

  constexpr Float16() = default;
  explicit Float16(float f) : float16(From32To16(f)) {}
  explicit Float16(double f) : float16(From32To16(static_cast<float>(f))) {}
  static Float16 fromBits(uint16_t bits) {
    Float16 h;
    h.float16 = bits;
    return h;
  }

  operator float() const { return From16To32(float16); }  // NOLINT: widening is exact

  static float From16To32(uint16_t hbits);
  static uint16_t From32To16(float fval);
};

}  // namespace Vt::Essentials::Math
