// Number functions: range tests, rounding to intervals (halves to even), index wrapping,
// signed modulo, sign and the exact 17-digit text form.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Vt::Essentials::Math::NumberHelper {

inline bool isInsideRange(float value, float lower, float upper) { return lower <= value && value <= upper; }
inline bool isInsideRange(int value, int lower, int upper) { return lower <= value && value <= upper; }
// Invariant number text (group separators allowed), or fallback when it does not parse.
float parse(std::string_view value, float fallback);
float roundToMultiple(float f, const std::function<float(float)>& function, float interval);
float round(float f, float interval);
float floor(float f, float interval);
float ceil(float f, float interval);
inline bool isEven(int i) { return (i & 1) == 0; }
inline bool isOdd(int i) { return (i & 1) != 0; }
// In [0, length) for a positive length; length must not be 0.
// (Summed in 64 bits so lengths near the int limit do not overflow.)
inline int wrapIndex(int index, int length) {
  const int64_t l = length;
  return static_cast<int>(((index % l) + l) % l);
}
inline int signedIMod(int n, int m) { return wrapIndex(n, m); }
float signedFMod(float n, float m);
// The upper bound is tested first (min above max: a value above max answers max).
inline double clamp(double value, double min, double max) {
  if (value > max) return max;
  if (value < min) return min;
  return value;
}
inline int zeroSign(float value) { return value < 0.0f ? -1 : (value == 0.0f ? 0 : 1); }
inline int zeroSign(int value) { return value < 0 ? -1 : (value == 0 ? 0 : 1); }
std::string toStringG17(float f);

}  // namespace Vt::Essentials::Math::NumberHelper
