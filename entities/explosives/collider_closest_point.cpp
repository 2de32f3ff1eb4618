/*
 * Measures the distance from a point to each child shape of a collider with Box2D and keeps the
 * nearest result. The explosion code uses it to rank colliders and to place impacts.
 */
#include "entities/explosives/collider_closest_point.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Morn::Entities::Explosives {

engine::Vec2 colliderClosestPoint(const engine::Collider2D& collider, engine::Vec2 point) {
  const b2Vec2 p(point.x, point.y);
  b2Vec2 best = p;
  float bestDistance = std::numeric_limits<float>::infinity();
  b2CircleShape pointShape;
  pointShape.m_radius = 0.0f;
  b2DistanceProxy pointProxy;
  // The proxy points into pointShape instead of copying its centre, so pointShape must outlive the
  // loop.
  pointProxy.Set(&pointShape, 0);
  b2Transform pointTransform;
  pointTransform.Set(p, 0.0f);
  for (b2Fixture* f : collider.fixtures()) {
    const b2Shape* shape = f->GetShape();
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int32 child = 0; child < shape->GetChildCount(); ++child) {
      b2DistanceProxy proxy;
      proxy.Set(shape, child);
      b2DistanceInput in;
      in.proxyA = proxy;
      in.proxyB = pointProxy;
      in.transformA = xf;
      in.transformB = pointTransform;
      // Counts the shape's radius: a circle of radius 1 at (0, 0) and a point at (3, 0) give
      // distance 2 and nearest point (1, 0).
      in.useRadii = true;
      b2SimplexCache cache;
      // b2Distance reads the cache first; zero makes it start afresh.
      cache.count = 0;
      b2DistanceOutput out;
      b2Distance(&out, &cache, &in);
      if (out.distance < bestDistance) {
        bestDistance = out.distance;
        best = out.distance <= 0.0f ? p : out.pointA;
      }
    }
  }
  if (bestDistance == std::numeric_limits<float>::infinity()) {
    const engine::Vec3 w = collider.sceneObject().transform().position();
    return {w.x, w.y};
  }
  return {best.x, best.y};
}

}  // namespace Morn::Entities::Explosives
