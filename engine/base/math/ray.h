// Rays in 3D and 2D: an origin and a normalised direction.
#pragma once
#include <limits>

#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  Ray(Vec3 o, Vec3 d) : origin(o), direction(d.normalized()) {}
  Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

struct Ray2D {
  Vec2 origin;
  Vec2 direction{1.0f, 0.0f};

  Ray2D() = default;
  Ray2D(Vec2 o, Vec2 d) : origin(o), direction(d.normalized()) {}
  Vec2 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
