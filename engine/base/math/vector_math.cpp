/*
 * Implements the longer vector, quaternion and colour operations declared in the headers. Angles
 * enter and leave in degrees and are converted to radians only around the trigonometric calls.
 * Inputs without a usable direction or length mostly get a fixed fallback instead of a division by
 * zero. The quaternion functions build on each other: euler() on angleAxis(), rotateTowards() on
 * angle() and slerp(), slerp() on lerp() for close inputs, and lookRotation() on fromToRotation()
 * when up gives no sideways axis.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/base/math/color.h"
#include "engine/base/math/mathf.h"
#include "engine/base/math/quat.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"

namespace engine {
// --- Vec2 ---
std::string Vec2::toString() const {
  // Large enough for two floats of the greatest magnitude, about 43 characters each, plus
  // punctuation and the terminator.
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(x), static_cast<double>(y));
  return buf;
}
Vec2 lerp(Vec2 a, Vec2 b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }
Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
Vec2 moveTowards(Vec2 current, Vec2 target, float maxDistance) {
  Vec2 d = target - current;
  float m = d.magnitude();
  // Returning the target itself prevents overshoot and rounding drift at the end. The zero test
  // matters when maxDistance is negative, where the division below would otherwise be 0 / 0.
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}
Vec2 clampMagnitude(Vec2 v, float maxLength) {
  // Comparing squares avoids a square root for vectors that are already short enough.
  return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
}
Vec2 perpendicular(Vec2 v) { return {-v.y, v.x}; }
float angle(Vec2 from, Vec2 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1 for parallel vectors, and acos would then return NaN,
  // hence the clamp.
  return std::acos(mathf::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * mathf::kRad2Deg;
}
// sign(0) is 1, so exactly opposite vectors give +180 rather than 0.
float signedAngle(Vec2 from, Vec2 to) { return angle(from, to) * mathf::sign(cross(from, to)); }
// With unit n, (1, -1) against (0, 1) has dot -1 and becomes (1, 1).
Vec2 reflect(Vec2 d, Vec2 n) { return d - n * (2.0f * dot(n, d)); }
Vec2 min(Vec2 a, Vec2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vec2 max(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

// --- Vec3 ---
std::string Vec3::toString() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(z));
  return buf;
}
Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 d = target - current;
  float m = d.magnitude();
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}
Vec3 clampMagnitude(Vec3 v, float maxLength) {
  return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
}
Vec3 project(Vec3 v, Vec3 n) {
  float sq = dot(n, n);
  if (sq < mathf::kEpsilon) return Vec3::zero();
  // Dividing by the squared length means n need not be a unit vector: (3, 4, 0) onto (2, 0, 0) is
  // 6 / 4 * 2, giving (3, 0, 0).
  return n * (dot(v, n) / sq);
}
// A zero normal projects to zero, so v comes back unchanged.
Vec3 projectOnPlane(Vec3 v, Vec3 n) { return v - project(v, n); }
float angle(Vec3 from, Vec3 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return std::acos(mathf::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * mathf::kRad2Deg;
}
float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  float a = angle(from, to);
  return a * mathf::sign(dot(axis, cross(from, to)));
}
Vec3 reflect(Vec3 d, Vec3 n) { return d - n * (2.0f * dot(n, d)); }
Vec3 min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& v, float smoothTime, float maxSpeed, float dt) {
  // Each axis is smoothed separately, so maxSpeed is passed per component and not applied to the
  // vector's length.
  return {mathf::smoothDamp(current.x, target.x, v.x, smoothTime, maxSpeed, dt),
          mathf::smoothDamp(current.y, target.y, v.y, smoothTime, maxSpeed, dt),
          mathf::smoothDamp(current.z, target.z, v.z, smoothTime, maxSpeed, dt)};
}

// --- Quat ---
Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  Quat qx = angleAxis(xDeg, Vec3::right());
  Quat qy = angleAxis(yDeg, Vec3::up());
  Quat qz = angleAxis(zDeg, Vec3::forward());
  return qy * qx * qz;  // z first, then x, then y
}
Quat Quat::angleAxis(float deg, Vec3 axis) {
  Vec3 n = axis.normalized();
  // Quaternions store half the angle: 90 degrees about z gives sine and cosine of 45, about (0, 0,
  // 0.707, 0.707).
  float h = deg * mathf::kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}
Quat Quat::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < mathf::kEpsilon) return identity();
  return {x / m, y / m, z / m, w / m};
}
Vec3 Quat::operator*(Vec3 v) const {
  // Same terms as Mat4::rotate, applied directly to v; the quaternion must have unit length here
  // too.
  float x2 = x * 2.0f, y2 = y * 2.0f, z2 = z * 2.0f;
  float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
  float wx = w * x2, wy = w * y2, wz = w * z2;
  return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}
float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// The dot keeps its sign, so q and -q compare unequal although they rotate alike; angle() takes
// the absolute value and reports 0 for them.
bool Quat::operator==(Quat o) const { return dot(*this, o) > 0.999999f; }
float angle(Quat a, Quat b) {
  float d = std::min(std::fabs(dot(a, b)), 1.0f);
  // A dot of 0.999999 is about 0.16 degrees, so smaller differences are reported as exactly 0.
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * mathf::kRad2Deg;
}
Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): R = Ry * Rx * Rz.
  Quat q = normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  sinX = mathf::clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  // Near x = 90 or -90 the y and z turns share one axis and cannot be told apart. All of the turn
  // goes into y: euler(90, 30, 10) reads back as about (90, 20, 0).
  if (std::fabs(sinX) > 0.9999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * mathf::kRad2Deg;
    ez = 0.0f;
  } else {
    ex = std::asin(sinX) * mathf::kRad2Deg;
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * mathf::kRad2Deg;
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * mathf::kRad2Deg;
  }
  auto wrap = [](float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // Adding 360 to a tiny negative angle can round to 360 itself, which must become 0 to stay in
    // range.
    if (a >= 360.0f) a -= 360.0f;
    return a;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}
Quat Quat::slerp(Quat a, Quat b, float t) {
  t = mathf::clamp01(t);
  float d = dot(a, b);
  // q and -q are the same rotation; flipping b makes the blend take the shorter arc.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For close inputs sin(th) nears 0 and the weights lose precision. This also keeps a dot
  // slightly above 1 away from acos.
  if (d > 0.9995f) return lerp(a, b, t);
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1.0f - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}
Quat Quat::lerp(Quat a, Quat b, float t) {
  t = mathf::clamp01(t);
  if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}
Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
  float a = angle(from, to);
  // Avoids dividing by zero, and snaps to the target once angle() treats the two as equal.
  if (a == 0.0f) return to;
  // Turns the step into a fraction of the arc: 30 of 90 degrees gives t = 1/3. A negative step is
  // clamped to 0 inside slerp().
  return slerp(from, to, std::min(1.0f, maxDegrees / a));
}
Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  Vec3 f = from.normalized(), t = to.normalized();
  float d = dot(f, t);
  if (d >= 1.0f - 1e-6f) return identity();
  // Opposite vectors have a zero cross product, so any perpendicular axis is used for the half
  // turn. If f lies along x, the first choice vanishes and up() supplies one.
  if (d <= -1.0f + 1e-6f) {
    Vec3 axis = cross(Vec3::right(), f);
    if (axis.sqrMagnitude() < 1e-6f) axis = cross(Vec3::up(), f);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = cross(f, t);
  // Adding 1 to the cosine and normalising halves the angle without trigonometry: at 90 degrees
  // the cross length and w are both 1, and become 0.707 each. A zero input ends as identity here.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}
Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-10f) return identity();
  Vec3 r = cross(up, f).normalized();
  // When up is parallel to forward or zero, no right axis exists, so the shortest turn from +z is
  // used and the roll is left to it.
  if (r.sqrMagnitude() < 1e-10f) return fromToRotation(Vec3::forward(), f);
  // Recomputed from f and r, so the up passed in need not be perpendicular to forward.
  Vec3 u = cross(f, r);
  // Rotation matrix columns r, u, f -> quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // The branches choose a component that is not small for s, as the others are divided by it. A
  // half turn about x has trace -1 and takes the m00 branch, where s = 4 and x = 1.
  if (tr > 0.0f) {
    float s = std::sqrt(tr + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}
std::string Quat::toString() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(z), static_cast<double>(w));
  return buf;
}

// --- Color ---
Color Color::lerp(Color a, Color b, float t) {
  // Only t is clamped; channels outside [0, 1] are blended as they are.
  t = mathf::clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color32 Color32::from(Color c) {
  // Clamping must come before the cast, since a value beyond 255 would wrap in a byte. Rounding to
  // nearest turns 0.5 into 128.
  auto ch = [](float v) { return static_cast<uint8_t>(std::lround(mathf::clamp01(v) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace engine
