// Rotation quaternion. Euler angles are degrees applied z first, then x, then y.
#pragma once
#include <string>

#include "engine/base/math/vec3.h"

namespace engine {

struct Quat {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  static Quat euler(float xDeg, float yDeg, float zDeg);
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
  static Quat angleAxis(float deg, Vec3 axis);
  static Quat fromToRotation(Vec3 from, Vec3 to);
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  static Quat slerp(Quat a, Quat b, float t);
  static Quat lerp(Quat a, Quat b, float t);
  static Quat rotateTowards(Quat from, Quat to, float maxDegrees);

  // Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;

  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const;

  // Equal when the rotations are within the engine's tolerance (dot > 1 - 1e-6).
  bool operator==(Quat o) const;
  bool operator!=(Quat o) const { return !(*this == o); }
  bool exactlyEquals(Quat o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  std::string toString() const;
};

float dot(Quat a, Quat b);
// Angle in degrees between two rotations.
float angle(Quat a, Quat b);

}  // namespace engine
