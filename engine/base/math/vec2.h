// Two-float vector. `==` is the engine's approximate equality (squared distance < 1e-10).
#pragma once
#include <cmath>
#include <string>

namespace engine {

// Provides the 2D arithmetic that the other vector code builds on, with small operations inline
// and the longer ones only declared here. Comparison with == is tolerant, so it is not transitive
// and must not be paired with an exact hash; exactlyEquals serves that need. Length-based helpers
// go through sqrMagnitude, and normalized() returns zero for very short vectors instead of
// dividing by almost nothing.
struct Vec2 {
  float x = 0.0f, y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vec2 one() { return {1.0f, 1.0f}; }
  static constexpr Vec2 up() { return {0.0f, 1.0f}; }
  static constexpr Vec2 down() { return {0.0f, -1.0f}; }
  static constexpr Vec2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vec2 right() { return {1.0f, 0.0f}; }

  // Index 0 is x and every other index is y; there is no range check.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  Vec2& operator/=(float s) { x /= s; y /= s; return *this; }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vec2 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  void normalize() { *this = normalized(); }

  // Approximate equality as the engine defines it.
  bool operator==(Vec2 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
  // Negates the tolerant test: a gap of 0.000005 counts as equal, one of 0.00002 does not. A NaN
  // component makes == false and so this true.
  bool operator!=(Vec2 o) const { return !(*this == o); }
  // Bit-exact comparison (determinism checks, hashing).
  bool exactlyEquals(Vec2 o) const { return x == o.x && y == o.y; }

  // "(x.xx, y.yy)": two decimals, invariant culture.
  std::string toString() const;
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// z of the 3D cross product.
constexpr float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
constexpr Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// Clamps t to [0, 1]; lerpUnclamped extrapolates beyond the ends.
Vec2 lerp(Vec2 a, Vec2 b, float t);
Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t);
Vec2 moveTowards(Vec2 current, Vec2 target, float maxDistance);
// Shortens a vector that is too long and returns any other unchanged.
Vec2 clampMagnitude(Vec2 v, float maxLength);
Vec2 perpendicular(Vec2 v);  // rotated 90 degrees counter-clockwise
// Unsigned angle in degrees.
float angle(Vec2 from, Vec2 to);
// Signed angle in degrees, counter-clockwise positive.
float signedAngle(Vec2 from, Vec2 to);
// The normal must have unit length, as it is not normalised here.
Vec2 reflect(Vec2 direction, Vec2 normal);
Vec2 min(Vec2 a, Vec2 b);
Vec2 max(Vec2 a, Vec2 b);

}  // namespace engine
