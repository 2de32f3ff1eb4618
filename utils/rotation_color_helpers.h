// Quaternion and colour comparison helpers, the vector orderings, and the vector members of
// the shared extension functions.
#pragma once
#include <cmath>
#include <string>

#include "engine/base/math/color.h"
#include "engine/base/math/mathf.h"
#include "engine/base/math/quat.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "utils/number_text.h"

namespace Vt::Essentials::Math {

namespace QuaternionHelper {
// Component-wise, so q and -q differ.
inline bool approximates(engine::Quat a, engine::Quat b) {
  using engine::mathf::approximately;
  return approximately(a.x, b.x) && approximately(a.y, b.y) && approximately(a.z, b.z) && approximately(a.w, b.w);
}
// The rotation that turns orientation from into orientation to.
inline engine::Quat fromToRotation(engine::Quat from, engine::Quat to) { return to * from.inverse(); }
inline std::string toStringG17(engine::Quat q) {
  return textG17Tuple({q.x, q.y, q.z, q.w});
}
}  // namespace QuaternionHelper

namespace ColorHelper {
inline bool approximates(engine::Color a, engine::Color b) {
  using engine::mathf::approximately;
  return approximately(a.r, b.r) && approximately(a.g, b.g) && approximately(a.b, b.b) && approximately(a.a, b.a);
}
}  // namespace ColorHelper

namespace DefaultComparer {
// Total order of floats: not-a-number sorts before every number and equals another one.
inline int compareFloat(float a, float b) {
  const bool an = std::isnan(a), bn = std::isnan(b);
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  return a < b ? -1 : (a > b ? 1 : 0);
}
inline int compareVector3(engine::Vec3 a, engine::Vec3 b) {
  if (int c = compareFloat(a.x, b.x)) return c;
  if (int c = compareFloat(a.y, b.y)) return c;
  return compareFloat(a.z, b.z);
}
inline int compareVector2(engine::Vec2 a, engine::Vec2 b) {
  return compareVector3({a.x, a.y, 0.0f}, {b.x, b.y, 0.0f});
}
}  // namespace DefaultComparer

}  // namespace Vt::Essentials::Math

namespace Vt::Essentials::ExtensionMethods {
inline engine::Vec2 abs(engine::Vec2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
inline engine::Vec3 abs(engine::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
inline float cross(engine::Vec2 value1, engine::Vec2 value2) { return value1.x * value2.y - value1.y * value2.x; }
}  // namespace Vt::Essentials::ExtensionMethods
