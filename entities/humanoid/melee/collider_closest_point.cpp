/*
 * Finds the nearest surface point by running Box2D's distance query between the world point and
 * each child shape of the collider, keeping the smallest distance.
 */
#include "entities/humanoid/melee/collider_closest_point.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <limits>

namespace Morn::Entities::Humanoid {

engine::Vec2 closestPointOnCollider(const engine::Collider2D& collider, engine::Vec2 point) {
  // Also the answer for a collider without fixtures, since the loop then never replaces it.
  engine::Vec2 best = point;
  float bestDistance = std::numeric_limits<float>::max();
  b2DistanceProxy pointProxy;
  const b2Vec2 origin(0.0f, 0.0f);
  // A single vertex of radius zero stands for the point; its position comes from the transform
  // below.
  pointProxy.Set(&origin, 1, 0.0f);
  b2Transform pointTransform;
  pointTransform.Set(b2Vec2(point.x, point.y), 0.0f);
  for (const b2Fixture* f : collider.fixtures()) {
    const b2Shape* shape = f->GetShape();
    for (int32 child = 0; child < shape->GetChildCount(); ++child) {
      b2DistanceInput in;
      in.proxyA.Set(shape, child);
      in.proxyB = pointProxy;
      in.transformA = f->GetBody()->GetTransform();
      in.transformB = pointTransform;
      // Counts the shape's radius: for a circle of radius 1 at the origin and the point (3, 0),
      // the distance is 2 and pointA is (1, 0).
      in.useRadii = true;
      b2SimplexCache cache;
      // A zero count starts the query afresh; Box2D would otherwise read the uninitialised cache
      // as a previous result.
      cache.count = 0;
      b2DistanceOutput out;
      b2Distance(&out, &cache, &in);
      if (out.distance < bestDistance) {
        bestDistance = out.distance;
        best = {out.pointA.x, out.pointA.y};
      }
    }
  }
  // Inside the collider the point is its own nearest point.
  return bestDistance <= 0.0f ? point : best;
}

}  // namespace Morn::Entities::Humanoid
