/*
 * Rounds floats to fixed decimals or to multiples by scaling, rounding and scaling back. UP and
 * DOWN mean towards positive and negative infinity, so -7 with multiple 5 goes UP to -5.
 */
#include "utils/number_extensions.h"

#include <cmath>

namespace Vt::Essentials::ExtensionMethods {

// In the default rounding mode halves go to the even neighbour: 0.125 gives 0.12.
float to2Decimal(float val) { return std::nearbyint(val * 100.0f) / 100.0f; }
float to3Decimal(float val) { return std::nearbyint(val * 1000.0f) / 1000.0f; }

float toNearestMultiple(float f, int multiple, ROUNDING roundTowards) {
  const float m = static_cast<float>(multiple);
  const float q = f / m;
  switch (roundTowards) {
    case ROUNDING::UP: return std::ceil(q) * m;
    case ROUNDING::DOWN: return std::floor(q) * m;
    case ROUNDING::CLOSEST: break;
  }
  return std::nearbyint(q) * m;
}

// For 1.26 and 0.25, q is 126 / 25 = 5.04: CLOSEST gives 1.25, UP 1.5.
float toNearestMultiple(float f, float multiple, ROUNDING roundTowards) {
  // Whole hundredths as a "no decimals" text would give them: halves away from zero.
  const float a = std::round(f * 100.0f);
  const float b = std::round(multiple * 100.0f);
  const float q = a / b;
  switch (roundTowards) {
    case ROUNDING::UP: return b * std::ceil(q) / 100.0f;
    case ROUNDING::DOWN: return b * std::floor(q) / 100.0f;
    case ROUNDING::CLOSEST: break;
  }
  return b * std::nearbyint(q) / 100.0f;
}

}  // namespace Vt::Essentials::ExtensionMethods
