// Infinite plane dot(normal, p) + distance = 0, with ray casts (screen picking).
#pragma once
#include <cmath>

#include "engine/base/math/ray.h"
#include "engine/base/math/vec3.h"

namespace engine {

struct Plane {
  Vec3 normal{0.0f, 0.0f, 1.0f};
  float distance = 0.0f;

  Plane() = default;
  Plane(Vec3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
  Plane(Vec3 inNormal, Vec3 inPoint) : normal(inNormal.normalized()), distance(-dot(normal, inPoint)) {}
  Plane(Vec3 a, Vec3 b, Vec3 c) : normal(cross(b - a, c - a).normalized()), distance(-dot(normal, a)) {}

  float getDistanceToPoint(Vec3 p) const { return dot(normal, p) + distance; }
  bool getSide(Vec3 p) const { return getDistanceToPoint(p) > 0.0f; }
  Vec3 closestPointOnPlane(Vec3 p) const { return p - normal * getDistanceToPoint(p); }
  Plane flipped() const {
    Plane f;
    f.normal = -normal;
    f.distance = -distance;
    return f;
  }

  // Distance along the ray to the plane. A parallel ray gives false and enter 0; a plane
  // behind the origin gives false with the negative distance (callers may still use it).
  bool raycast(const Ray& ray, float& enter) const {
    const float vdot = dot(ray.direction, normal);
    const float ndot = -dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-6f) {
      enter = 0.0f;
      return false;
    }
    enter = ndot / vdot;
    return enter > 0.0f;
  }
};

}  // namespace engine
