/*
 * Builds transform and projection matrices, combines them, applies them to vectors and inverts
 * them. The builders and products address elements as (row, col) through at(), so the storage
 * order matters only to code that reads the raw array. A new matrix is all zeros, which is why
 * some builders start from identity() and others fill in each non-zero element themselves.
 * determinant() and inverse() share one cofactor routine, and no function keeps state between
 * calls.
 */
#include "engine/base/math/mat4.h"

#include <cmath>

#include "engine/base/math/mathf.h"

namespace engine {

Mat4 Mat4::identity() {
  Mat4 r;
  r.at(0, 0) = r.at(1, 1) = r.at(2, 2) = r.at(3, 3) = 1.0f;
  return r;
}

Mat4 Mat4::translate(Vec3 t) {
  Mat4 r = identity();
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// Expects a unit quaternion; another length would add scale or skew. The doubled x, y and z give
// the 2ab products of the standard formula. For 90 degrees about z, q is about (0, 0, 0.707,
// 0.707), so zz and wz are 1 and column 0 becomes (0, 1, 0): +x turns to +y.
Mat4 Mat4::rotate(Quat q) {
  const float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
  const float xx = q.x * x, yy = q.y * y, zz = q.z * z;
  const float xy = q.x * y, xz = q.x * z, yz = q.y * z;
  const float wx = q.w * x, wy = q.w * y, wz = q.w * z;
  Mat4 r = identity();
  r.at(0, 0) = 1.0f - (yy + zz);
  r.at(1, 0) = xy + wz;
  r.at(2, 0) = xz - wy;
  r.at(0, 1) = xy - wz;
  r.at(1, 1) = 1.0f - (xx + zz);
  r.at(2, 1) = yz + wx;
  r.at(0, 2) = xz + wy;
  r.at(1, 2) = yz - wx;
  r.at(2, 2) = 1.0f - (xx + yy);
  return r;
}

Mat4 Mat4::scale(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  r.at(3, 3) = 1.0f;
  return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = rotate(q);
  // Scaling the first three columns equals multiplying by scale(s) on the right, so scale acts
  // first, along the local axes, without two full matrix products.
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  // Cotangent of half the vertical field of view: 90 degrees gives 1, and a narrower angle gives a
  // larger value, which magnifies.
  const float f = 1.0f / std::tan(fovYDeg * mathf::kDeg2Rad * 0.5f);
  // Negative when zFar is beyond zNear. With near 1 and far 3, row 2 holds -2 and -3: z = -1 gives
  // -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. The two distances must differ.
  const float depth = zNear - zFar;
  Mat4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (zFar + zNear) / depth;
  r.at(2, 3) = 2.0f * zFar * zNear / depth;
  // Copies -z into w for the later divide; element (3, 3) has to stay 0, so the matrix starts from
  // zeros and not from identity().
  r.at(3, 2) = -1.0f;
  return r;
}

Mat4 Mat4::ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Mat4 r = identity();
  // Each pair of limits must differ, or this divides by zero. For left 0 and right 800 the scale
  // is 0.0025 and the offset -1, so x = 800 maps to 1.
  r.at(0, 0) = 2.0f / (right - left);
  r.at(1, 1) = 2.0f / (top - bottom);
  r.at(2, 2) = -2.0f / (zFar - zNear);
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  // The result goes into a separate matrix, so either operand may also be the one assigned to. In
  // a * b, b is applied to a vector first.
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
      r.at(rr, c) = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int rr = 0; rr < 4; ++rr) {
    out[rr] = at(rr, 0) * in[0] + at(rr, 1) * in[1] + at(rr, 2) * in[2] + at(rr, 3) * in[3];
  }
  return {out[0], out[1], out[2], out[3]};
}

Vec3 Mat4::multiplyPoint(Vec3 p) const {
  const Vec4 r = *this * Vec4(p, 1.0f);
  // A w of 0 has no finite point, so the components are returned undivided instead of as
  // infinities.
  const float w = r.w != 0.0f ? 1.0f / r.w : 1.0f;
  return {r.x * w, r.y * w, r.z * w};
}

Vec3 Mat4::multiplyPoint3x4(Vec3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out column 3, so translation has no effect on directions and offsets.
Vec3 Mat4::multiplyVector(Vec3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 Mat4::transposed() const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) r.at(rr, c) = at(c, rr);
  return r;
}

namespace {

// Cofactor expansion (the classic adjugate formulas), in double for a stable inverse.
void adjugate(const std::array<float, 16>& f, double inv[16], double& det) {
  // Widening first keeps more digits when the large products below cancel each other.
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = f[static_cast<size_t>(i)];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first four array elements, reusing the cofactors in inv[0], inv[4], inv[8]
  // and inv[12], so those must be filled first.
  det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

}  // namespace

float Mat4::determinant() const {
  double inv[16], det;
  adjugate(m, inv, det);
  // A tiny double can become 0 in this cast, while inverse() tests the double itself.
  return static_cast<float>(det);
}

Mat4 Mat4::inverse() const {
  double inv[16], det;
  adjugate(m, inv, det);
  Mat4 r;
  // Only an exact zero or a non-finite determinant is refused; a nearly singular matrix is still
  // inverted and can give very large elements.
  if (det == 0.0 || !std::isfinite(det)) return r;
  const double k = 1.0 / det;
  for (int i = 0; i < 16; ++i) r.m[static_cast<size_t>(i)] = static_cast<float>(inv[i] * k);
  return r;
}

// Compares elements exactly, so a product that is off by one rounding step is not an identity.
bool Mat4::isIdentity() const { return *this == identity(); }

}  // namespace engine
