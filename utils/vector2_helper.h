// 2D vector functions: rotations in degrees (counter-clockwise positive), projections,
// approximate comparison, and the segment geometry used by the cursor, the UI selection
// and the humanoid capsules.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"

namespace Vt::Essentials::Math::Vector2Helper {

using engine::Vec2;

// Edges count as inside.
bool isInsideAxisAlignedRectangle(Vec2 v, Vec2 lowerLeft, Vec2 upperRight);
Vec2 rotate(Vec2 v, float angleInDegrees);
Vec2 rotateAroundPivot(Vec2 v, Vec2 pivot, float angleInDegrees);
// atan2(y, x) in degrees, -180 to 180.
float angle(Vec2 v);
Vec2 fromAngle(float angleInDegrees);
Vec2 project(Vec2 v, Vec2 onNormal);
bool approximates(Vec2 v, Vec2 other);

// Intersection of the two carrying lines (t may be negative); false and (0, 0) when parallel.
bool intersectRays(Vec2 origin1, Vec2 direction1, Vec2 origin2, Vec2 direction2, Vec2& intersection);
template <typename Ray>
  requires requires(const Ray& r) {
    Vec2(r.origin);
    Vec2(r.direction);
  }
bool intersectRays(const Ray& ray1, const Ray& ray2, Vec2& intersection) {
  return intersectRays(Vec2(ray1.origin), Vec2(ray1.direction), Vec2(ray2.origin), Vec2(ray2.direction), intersection);
}
// No division; end points count; parallel and collinear segments never intersect.
bool fasterLineSegmentIntersection(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2);
// Both parameters accepted at exactly 0 and 1; intersection stays (0, 0) on false.
bool lineSegmentsIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2& intersection);
// Winding-angle test; an empty polygon contains nothing.
bool isPointInPolygon(const std::vector<Vec2>& polygon, Vec2 point);
float distanceFromLineSegment(Vec2 startPoint, Vec2 endPoint, Vec2 position);
Vec2 closestPointOnLineSegment(Vec2 startPoint, Vec2 endPoint, Vec2 position);
std::pair<Vec2, float> closestPointOnAndDistanceToLineSegment(Vec2 startPoint, Vec2 endPoint, Vec2 position);

Vec2 apply(Vec2 v, const std::function<float(float)>& function);
Vec2 clamp(Vec2 v, Vec2 vMin, Vec2 vMax);
Vec2 round(Vec2 v, float interval);
Vec2 floor(Vec2 v, float interval);
Vec2 ceil(Vec2 v, float interval);
inline engine::Vec3 toVector3(Vec2 v, float z) { return {v.x, v.y, z}; }
// "(x, y)" with 17 significant digits per component.
std::string toStringG17(Vec2 v);

// Signed angle in degrees from a to b, counter-clockwise positive; 0 for a zero-length vector.
float signedAngle(Vec2 a, Vec2 b);

}  // namespace Vt::Essentials::Math::Vector2Helper
