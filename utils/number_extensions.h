// Number members of the shared extension functions: decimal rounding and snapping to multiples.
#pragma once

namespace Vt::Essentials::ExtensionMethods {

enum class ROUNDING : int { UP = 0, DOWN = 1, CLOSEST = 2 };

// Halves go to the even neighbour.
float to2Decimal(float val);
float to3Decimal(float val);
// Not clamped.
inline float inverseLerp(float min, float max, float value) { return (value - min) / (max - min); }
float toNearestMultiple(float f, int multiple, ROUNDING roundTowards = ROUNDING::CLOSEST);
// Value and multiple are first taken to whole hundredths (halves away from zero).
float toNearestMultiple(float f, float multiple, ROUNDING roundTowards = ROUNDING::CLOSEST);

}  // namespace Vt::Essentials::ExtensionMethods
