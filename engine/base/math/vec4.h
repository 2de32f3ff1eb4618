// Four-float vector (shader values, tangents).
#pragma once
#include <cmath>

#include "engine/base/math/vec3.h"

namespace engine {

// Groups four floats with component-wise arithmetic and the tolerant == of the smaller vectors,
// here with w included. Building one from a Vec3 leaves w at 0, so a matrix product ignores
// translation; Mat4::multiplyPoint passes 1 to have it applied.
struct Vec4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vec4(Vec3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr Vec3 xyz() const { return {x, y, z}; }
  constexpr Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  bool operator==(Vec4 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
  bool operator!=(Vec4 o) const { return !(*this == o); }
};

}  // namespace engine
