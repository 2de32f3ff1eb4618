// Axis-aligned 3D box as centre and half-size (renderer and collider bounds).
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/base/math/ray.h"
#include "engine/base/math/vec3.h"

namespace engine {

// Keeps a box as centre and half-size and works out its corners whenever a query or a growing
// method needs them. Both encapsulate overloads widen the corners and write the two fields back
// through setMinMax. The queries compare closed intervals per axis and rely on non-negative
// extents, since nothing reorders the corners.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size

  constexpr Bounds() = default;
  constexpr Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
  static constexpr Bounds minMax(Vec3 lo, Vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

  constexpr Vec3 size() const { return extents * 2.0f; }
  constexpr Vec3 min() const { return center - extents; }
  constexpr Vec3 max() const { return center + extents; }
  void setMinMax(Vec3 lo, Vec3 hi) {
    extents = (hi - lo) * 0.5f;
    // Uses the extents just computed, so it must come second: lo 2 and hi 6 give extents 2, then
    // centre 4.
    center = lo + extents;
  }

  void encapsulate(Vec3 p) { setMinMax(engine::min(min(), p), engine::max(max(), p)); }
  void encapsulate(const Bounds& b) {
    encapsulate(b.min());
    encapsulate(b.max());
  }
  // The amount is added to the full size, so expand(2) moves each face out by 1.
  void expand(float amount) { extents = extents + Vec3(amount, amount, amount) * 0.5f; }

  // Closed on every face.
  constexpr bool contains(Vec3 p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  constexpr bool intersects(const Bounds& o) const {
    const Vec3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  Vec3 closestPoint(Vec3 p) const { return engine::max(min(), engine::min(max(), p)); }

  // Slab test; distance along the ray (0 when the origin is inside), false on a miss.
  bool intersectRay(const Ray& ray, float& distance) const {
    float tMin = 0.0f, tMax = std::numeric_limits<float>::infinity();
    const Vec3 lo = min(), hi = max();
    for (int i = 0; i < 3; ++i) {
      const float o = ray.origin[i], d = ray.direction[i];
      // Dividing by a near-zero component could give infinity or NaN, so a ray parallel to this
      // slab only needs its origin between the faces.
      if (std::fabs(d) < 1e-12f) {
        if (o < lo[i] || o > hi[i]) return false;
        continue;
      }
      float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
      // A negative direction reaches the hi face first; swapping keeps t1 as the entry.
      if (t1 > t2) std::swap(t1, t2);
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
      if (tMin > tMax) return false;
    }
    distance = tMin;
    return true;
  }

  bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

}  // namespace engine
