/*
 * Computes 2D rotations, projections, line intersections and distances on vectors passed by value,
 * without shared state. Angles enter and leave in degrees and are converted to radians around the
 * trigonometric calls. The intersection functions treat a cross product of exactly zero as
 * parallel and otherwise work with positions along the lines. The distance functions build on
 * closestPointOnLineSegment, and the polygon test adds up signedAngle results.
 */
#include "utils/vector2_helper.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/mathf.h"
#include "utils/number_helper.h"
#include "utils/number_text.h"

namespace Vt::Essentials::Math::Vector2Helper {
namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// Both comparisons are false for NaN, so NaN passes through unchanged.
float clampComponent(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
}  // namespace

bool isInsideAxisAlignedRectangle(Vec2 v, Vec2 lowerLeft, Vec2 upperRight) {
  return lowerLeft.x <= v.x && v.x <= upperRight.x && lowerLeft.y <= v.y && v.y <= upperRight.y;
}

// Turns x towards y for positive angles: (1, 0) by 90 degrees gives about (0, 1).
Vec2 rotate(Vec2 v, float angleInDegrees) {
  const float a = angleInDegrees * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Rotates the offset from the pivot and shifts it back: (2, 1) around (1, 1) by 90 degrees has the
// offset (1, 0), which turns to (0, 1) and gives (1, 2).
Vec2 rotateAroundPivot(Vec2 v, Vec2 pivot, float angleInDegrees) { return pivot + rotate(v - pivot, angleInDegrees); }

float angle(Vec2 v) { return std::atan2(v.y, v.x) * kRadToDeg; }

Vec2 fromAngle(float angleInDegrees) {
  const float a = angleInDegrees * kDegToRad;
  return {std::cos(a), std::sin(a)};
}

// Dividing by the squared length makes the length of onNormal irrelevant, but it must not be zero.
// (3, 4) onto (2, 0) gives 6 / 4 = 1.5 and so (3, 0).
Vec2 project(Vec2 v, Vec2 onNormal) { return onNormal * (engine::dot(v, onNormal) / onNormal.sqrMagnitude()); }

bool approximates(Vec2 v, Vec2 other) {
  return engine::mathf::approximately(v.x, other.x) && engine::mathf::approximately(v.y, other.y);
}

bool intersectRays(Vec2 o1, Vec2 d1, Vec2 o2, Vec2 d2, Vec2& intersection) {
  const float denominator = d1.x * d2.y - d2.x * d1.y;
  if (denominator == 0.0f) {
    intersection = {0.0f, 0.0f};
    return false;
  }
  // t counts in multiples of d1. From (0, 0) along (1, 0), against (2, -1) along (0, 1), the
  // denominator is 1 and t is 2, giving (2, 0).
  const float t = (d2.y * (o2.x - o1.x) - d2.x * (o2.y - o1.y)) / denominator;
  intersection = o1 + d1 * t;
  return true;
}

bool fasterLineSegmentIntersection(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2) {
  const Vec2 A = a2 - a1, B = b1 - b2, C = a1 - b1;
  const float denominator = A.y * B.x - A.x * B.y;
  if (denominator == 0.0f) return false;
  // alpha and beta are the positions along a and b, each still multiplied by the denominator. For
  // (0, 0)-(2, 0) and (1, -1)-(1, 1) the denominator is 4 and both are 2, the middle of each
  // segment.
  const float alpha = B.y * C.x - B.x * C.y;
  const float beta = A.x * C.y - A.y * C.x;
  if (denominator > 0.0f) return alpha >= 0.0f && alpha <= denominator && beta >= 0.0f && beta <= denominator;
  // With a negative denominator the valid range runs from it up to 0, so the comparisons turn
  // round.
  return alpha <= 0.0f && alpha >= denominator && beta <= 0.0f && beta >= denominator;
}

bool lineSegmentsIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2& intersection) {
  intersection = {0.0f, 0.0f};
  const Vec2 r = p2 - p1, s = p4 - p3, q = p3 - p1;
  const float d = r.x * s.y - r.y * s.x;
  if (d == 0.0f) return false;
  // u is the position on the segment p3-p4 and t the one on p1-p2; both must lie within 0 to 1.
  const float u = (r.y * q.x - r.x * q.y) / d;
  if (u > 1.0f || u < 0.0f) return false;
  const float t = (q.x * s.y - q.y * s.x) / d;
  if (t < 0.0f || t > 1.0f) return false;
  intersection = p1 + r * t;
  return true;
}

float signedAngle(Vec2 a, Vec2 b) {
  const float denominator = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the ratio slightly beyond 1, where acos would return NaN.
  const float cosine = std::clamp(engine::dot(a, b) / denominator, -1.0f, 1.0f);
  const float unsignedAngle = std::acos(cosine) * kRadToDeg;
  // acos yields only 0 to 180, so the cross product supplies the sign: from (1, 0) to (0, -1) it
  // is -1, giving -90. Exactly opposite vectors give a positive angle.
  return a.x * b.y - a.y * b.x < 0.0f ? -unsignedAngle : unsignedAngle;
}

bool isPointInPolygon(const std::vector<Vec2>& polygon, Vec2 point) {
  const size_t n = polygon.size();
  if (n == 0) return false;
  float sum = 0.0f;
  // Adds the angle under which the point sees each edge; the modulo closes the polygon from the
  // last corner to the first.
  for (size_t i = 0; i < n; ++i) sum += Vector2Helper::signedAngle(polygon[i] - point, polygon[(i + 1) % n] - point);
  // For a simple polygon the sum is about 6.28 radians in size around an inner point and about 0
  // for an outer one, so 1 separates them despite rounding. fabs accepts both corner orders.
  return std::fabs(sum * kDegToRad) > 1.0f;
}

Vec2 closestPointOnLineSegment(Vec2 startPoint, Vec2 endPoint, Vec2 position) {
  const Vec2 e = endPoint - startPoint;
  // t is the fraction of the segment at the foot of the perpendicular. For (0, 0)-(4, 0) and
  // position (1, 3) it is 4 / 16 = 0.25, giving (1, 0).
  const float t = engine::dot(position - startPoint, e) / e.sqrMagnitude();
  if (t <= 0.0f) return startPoint;
  if (t >= 1.0f) return endPoint;
  return startPoint + e * t;
}

float distanceFromLineSegment(Vec2 startPoint, Vec2 endPoint, Vec2 position) {
  return (position - closestPointOnLineSegment(startPoint, endPoint, position)).magnitude();
}

std::pair<Vec2, float> closestPointOnAndDistanceToLineSegment(Vec2 startPoint, Vec2 endPoint, Vec2 position) {
  const Vec2 p = closestPointOnLineSegment(startPoint, endPoint, position);
  return {p, (position - p).magnitude()};
}

// The braces fix the order of the calls, x before y, which matters for a function that keeps
// state.
Vec2 apply(Vec2 v, const std::function<float(float)>& function) { return {function(v.x), function(v.y)}; }

Vec2 clamp(Vec2 v, Vec2 vMin, Vec2 vMax) {
  return {clampComponent(v.x, vMin.x, vMax.x), clampComponent(v.y, vMin.y, vMax.y)};
}

Vec2 round(Vec2 v, float interval) { return {NumberHelper::round(v.x, interval), NumberHelper::round(v.y, interval)}; }
Vec2 floor(Vec2 v, float interval) { return {NumberHelper::floor(v.x, interval), NumberHelper::floor(v.y, interval)}; }
Vec2 ceil(Vec2 v, float interval) { return {NumberHelper::ceil(v.x, interval), NumberHelper::ceil(v.y, interval)}; }

std::string toStringG17(Vec2 v) { return textG17Tuple({v.x, v.y}); }

}  // namespace Vt::Essentials::Math::Vector2Helper
