/*
 * Reads and prints floats through the shared number-text functions, and snaps them to an interval
 * by dividing, rounding the quotient and multiplying back.
 */
#include "utils/number_helper.h"

#include <cmath>

#include "utils/culture_neutral_parse.h"
#include "utils/number_text.h"

namespace Vt::Essentials::Math::NumberHelper {

float parse(std::string_view value, float fallback) {
  const auto parsed = tryParseFloat(value, NumberSyntax{true, true});
  return parsed ? *parsed : fallback;
}

float roundToMultiple(float f, const std::function<float(float)>& function, float interval) {
  return function(f / interval) * interval;
}

float round(float f, float interval) { return std::nearbyint(f / interval) * interval; }
float floor(float f, float interval) { return std::floor(f / interval) * interval; }
float ceil(float f, float interval) { return std::ceil(f / interval) * interval; }

// The inner fmod keeps the sign of n, so m is added before the second one: n = -1 and m = 3 give
// -1, then 2.
float signedFMod(float n, float m) { return std::fmod(std::fmod(n, m) + m, m); }

std::string toStringG17(float f) { return textG17(static_cast<double>(f)); }

}  // namespace Vt::Essentials::Math::NumberHelper
