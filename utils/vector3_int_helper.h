// Integer 3D vector functions: swizzles to integer 2D vectors, the largest absolute component,
// and per-component mapping and clamping.
#pragma once
#include <functional>

#include "engine/base/math/vec3.h"
#include "engine/base/math/vec_int.h"

namespace Vt::Essentials::Math {

namespace Vector3IntHelper {
using engine::Vec2Int;
using engine::Vec3Int;
int getMaximumAbsoluteComponent(Vec3Int v);
inline Vec2Int XY(Vec3Int v) { return {v.x, v.y}; }
inline Vec2Int XZ(Vec3Int v) { return {v.x, v.z}; }
inline Vec2Int YZ(Vec3Int v) { return {v.y, v.z}; }
Vec3Int apply(Vec3Int v, const std::function<int(int)>& function);
// Each component clamped to its own range: below min gives min, else above max gives max.
Vec3Int clamp(Vec3Int v, Vec3Int vMin, Vec3Int vMax);
}  // namespace Vector3IntHelper

// The integer form of the 2D helper's toVector3 (kept here so the float 2D helper needs no
// integer vectors).
namespace Vector2Helper {
inline engine::Vec3 toVector3(engine::Vec2Int v, float z) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), z};
}
}  // namespace Vector2Helper

}  // namespace Vt::Essentials::Math
