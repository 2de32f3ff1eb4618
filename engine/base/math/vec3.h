// Three-float vector. `==` is the engine's approximate equality (squared distance < 1e-10).
#pragma once
#include <cmath>
#include <string>

#include "engine/base/math/vec2.h"

namespace engine {

// Provides the 3D vector used for points, directions and per-axis sizes, with the same tolerant ==
// and short-vector rule as Vec2. A Vec2 converts to it implicitly with z = 0, while the way back
// must be written out, so mixed calls such as dot(Vec2, Vec3) settle on the 3D overload. The free
// functions below take vectors by value and return new ones; only smoothDamp also writes to an
// argument.
struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit like the engine's
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr explicit operator Vec2() const { return {x, y}; }

  static constexpr Vec3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vec3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vec3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vec3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vec3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vec3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vec3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vec3 back() { return {0.0f, 0.0f, -1.0f}; }

  // Index 0 is x, 1 is y and anything else is z, with no range check. Loops over the axes, such as
  // the slab test in Bounds, depend on this order.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vec3 normalized() const {
    float m = magnitude();
    // At a length of 0.00001 or less the direction is mostly rounding noise, so the result is
    // zero. Callers can detect this by testing the result's length.
    return m > 1e-5f ? *this / m : zero();
  }
  void normalize() { *this = normalized(); }

  // The tolerance is absolute, so for large coordinates, where adjacent floats lie further apart
  // than it, this is in effect an exact test.
  bool operator==(Vec3 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
  bool operator!=(Vec3 o) const { return !(*this == o); }
  bool exactlyEquals(Vec3 o) const { return x == o.x && y == o.y && z == o.z; }

  // "(x.xx, y.yy, z.zz)": two decimals, invariant culture.
  std::string toString() const;
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the operands sets the sign: cross(right(), up()) is forward(), and swapping them
// gives back().
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec3 clampMagnitude(Vec3 v, float maxLength);
Vec3 project(Vec3 v, Vec3 onNormal);
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
float angle(Vec3 from, Vec3 to);
// The axis only decides the sign; the size comes from angle().
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 reflect(Vec3 direction, Vec3 normal);
Vec3 min(Vec3 a, Vec3 b);
Vec3 max(Vec3 a, Vec3 b);
// currentVelocity is read and written, so the caller keeps it from one step to the next.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed,
                float deltaTime);

}  // namespace engine
