// Scalar math helpers with the engine's conventions (degrees, float epsilon rules).
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::mathf {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Smallest positive float (denormal), the engine's "Epsilon".
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}
// True when a and b are equal within a relative tolerance (or eight epsilons near zero).
inline bool approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}
// Repeats t in [0, length).
inline float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// Shortest difference between two angles in degrees, in [-180, 180].
inline float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// Rounds to the nearest integer; halves go to the even neighbour.
inline float roundHalfEven(float v) { return std::nearbyint(v); }
inline int roundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline int floorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int ceilToInt(float v) { return static_cast<int>(std::ceil(v)); }
float smoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);

}  // namespace engine::mathf
