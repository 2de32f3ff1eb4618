// 4x4 float matrix, column-major (m[col * 4 + row]), column vectors: p' = M * p.
// Transforms, camera projection and screen mapping use it.
#pragma once
#include <array>

#include "engine/base/math/quat.h"
#include "engine/base/math/vec3.h"
#include "engine/base/math/vec4.h"

namespace engine {

struct Mat4 {
  std::array<float, 16> m{};  // zero matrix by default

  static Mat4 identity();
  static Mat4 translate(Vec3 t);
  static Mat4 rotate(Quat q);
  static Mat4 scale(Vec3 s);
  // Translation * rotation * scale.
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  // Right-handed view space looking down -z, clip z in [-1, 1]; fovY in degrees.
  static Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Mat4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  Vec4 column(int c) const { return {at(0, c), at(1, c), at(2, c), at(3, c)}; }
  Vec4 row(int r) const { return {at(r, 0), at(r, 1), at(r, 2), at(r, 3)}; }

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;

  // Full transform with the perspective divide.
  Vec3 multiplyPoint(Vec3 p) const;
  // Affine transform (no divide; the last row is taken as 0 0 0 1).
  Vec3 multiplyPoint3x4(Vec3 p) const;
  // Rotation/scale only.
  Vec3 multiplyVector(Vec3 v) const;

  Mat4 transposed() const;
  float determinant() const;
  // General inverse; a singular matrix gives the zero matrix (check with determinant()).
  Mat4 inverse() const;
  bool isIdentity() const;

  Vec3 getPosition() const { return {at(0, 3), at(1, 3), at(2, 3)}; }
  bool operator==(const Mat4& o) const = default;
};

}  // namespace engine
