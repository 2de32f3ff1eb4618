#include "utils/vector3_int_helper.h"

#include <algorithm>
#include <cstdint>

namespace Vt::Essentials::Math::Vector3IntHelper {
namespace {
// The absolute value in 64 bits, so the most negative int does not overflow.
std::int64_t absWide(int v) { return v < 0 ? -static_cast<std::int64_t>(v) : v; }
int clampComponent(int v, int lo, int hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
}  // namespace

int getMaximumAbsoluteComponent(Vec3Int v) {
  std::int64_t m = std::max({absWide(v.x), absWide(v.y), absWide(v.z)});
  // Only the most negative int has no positive counterpart; it saturates.
  return static_cast<int>(std::min<std::int64_t>(m, INT32_MAX));
}

Vec3Int apply(Vec3Int v, const std::function<int(int)>& function) {
  return {function(v.x), function(v.y), function(v.z)};
}

Vec3Int clamp(Vec3Int v, Vec3Int vMin, Vec3Int vMax) {
  return {clampComponent(v.x, vMin.x, vMax.x), clampComponent(v.y, vMin.y, vMax.y),
          clampComponent(v.z, vMin.z, vMax.z)};
}

}  // namespace Vt::Essentials::Math::Vector3IntHelper
