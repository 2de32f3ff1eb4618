/*
 * Applies rounding, clamping, comparison and caller-supplied functions to 3D and 4D vectors
 * component by component, and adds projection, axis rotations and text conversion for them.
 * Vectors come in by value and results are returned as new ones, so nothing is shared between
 * calls. toVector3 differs from the rest in handling its own failure: it logs a malformed text and
 * answers the zero vector.
 */
#include "utils/vector3_helper.h"

#include <cmath>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/math/mathf.h"
#include "utils/culture_neutral_parse.h"
#include "utils/number_helper.h"
#include "utils/number_text.h"

namespace Vt::Essentials::Math {
namespace {
constexpr float kDegToRad = 0.017453292f;
// The lower bound is tested first, so if lo exceeds hi, a value below lo gives lo.
float clampComponent(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
bool approx(float a, float b) { return engine::mathf::approximately(a, b); }
}  // namespace

namespace Vector3Helper {

// The sign is dropped: (-5, 2, 3) gives 5.
float getMaximumAbsoluteComponent(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

bool approximates(Vec3 v, Vec3 o) { return approx(v.x, o.x) && approx(v.y, o.y) && approx(v.z, o.z); }

// The squared length cancels the scale of onNormal, which must not be zero: (3, 4, 0) onto (0, 2,
// 0) gives 8 / 4 = 2 and so (0, 4, 0).
Vec3 project(Vec3 v, Vec3 onNormal) { return onNormal * (engine::dot(v, onNormal) / onNormal.sqrMagnitude()); }

// Positive angles turn y towards z: (0, 1, 0) by 90 degrees gives about (0, 0, 1).
Vec3 rotateAroundX(Vec3 v, float angleInDegrees) {
  const float a = angleInDegrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

// Positive angles turn z towards x, so the minus sign sits in the z row, unlike the other two
// rotations: (0, 0, 1) by 90 degrees gives about (1, 0, 0).
Vec3 rotateAroundY(Vec3 v, float angleInDegrees) {
  const float a = angleInDegrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Positive angles turn x towards y, as the 2D rotation does, and leave z alone.
Vec3 rotateAroundZ(Vec3 v, float angleInDegrees) {
  const float a = angleInDegrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 apply(Vec3 v, const std::function<float(float)>& f) { return {f(v.x), f(v.y), f(v.z)}; }

Vec3 clamp(Vec3 v, Vec3 lo, Vec3 hi) {
  return {clampComponent(v.x, lo.x, hi.x), clampComponent(v.y, lo.y, hi.y), clampComponent(v.z, lo.z, hi.z)};
}

Vec3 round(Vec3 v, float i) { return {NumberHelper::round(v.x, i), NumberHelper::round(v.y, i), NumberHelper::round(v.z, i)}; }
Vec3 floor(Vec3 v, float i) { return {NumberHelper::floor(v.x, i), NumberHelper::floor(v.y, i), NumberHelper::floor(v.z, i)}; }
Vec3 ceil(Vec3 v, float i) { return {NumberHelper::ceil(v.x, i), NumberHelper::ceil(v.y, i), NumberHelper::ceil(v.z, i)}; }

engine::Vec3Int roundToInt(Vec3 v) {
  return {engine::mathf::roundToInt(v.x), engine::mathf::roundToInt(v.y), engine::mathf::roundToInt(v.z)};
}

Vec3 toVector3(std::string_view s) {
  try {
    if (s.size() < 2) throw engine::FormatError("too short");
    // Drops the first and last characters without checking that they are parentheses.
    const std::string_view inner = s.substr(1, s.size() - 2);
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
      const size_t comma = inner.find(',', start);
      // Without a further comma the piece takes the whole rest. "(1, 2, 3)" gives "1", " 2" and "
      // 3", the spaces being passed on to parseFloat.
      pieces.push_back(inner.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    // Only too few pieces are refused; those after the third are ignored.
    if (pieces.size() < 3) throw engine::FormatError("too few components");
    return {CultureNeutralParse::parseFloat(pieces[0]), CultureNeutralParse::parseFloat(pieces[1]),
            CultureNeutralParse::parseFloat(pieces[2])};
  } catch (const engine::FormatError&) {
    // Only a FormatError ends here; other exception types reach the caller. The result alone does
    // not tell a failure from a text that really holds zeros.
    engine::Log::error("[Vector3Helper:ToVector3]: Input string was in the wrong format!");
    return Vec3::zero();
  }
}

std::string toStringG17(Vec3 v) { return textG17Tuple({v.x, v.y, v.z}); }

}  // namespace Vector3Helper

namespace Vector4Helper {

// w must match as well, so two vectors with equal x, y and z can still differ.
bool approximates(Vec4 v, Vec4 o) { return approx(v.x, o.x) && approx(v.y, o.y) && approx(v.z, o.z) && approx(v.w, o.w); }

// The function also receives w, called last because the braces fix the order.
Vec4 apply(Vec4 v, const std::function<float(float)>& f) { return {f(v.x), f(v.y), f(v.z), f(v.w)}; }

// Rounds w to the same interval as the other three components, as floor and ceil below also do.
Vec4 round(Vec4 v, float i) {
  return {NumberHelper::round(v.x, i), NumberHelper::round(v.y, i), NumberHelper::round(v.z, i), NumberHelper::round(v.w, i)};
}
Vec4 floor(Vec4 v, float i) {
  return {NumberHelper::floor(v.x, i), NumberHelper::floor(v.y, i), NumberHelper::floor(v.z, i), NumberHelper::floor(v.w, i)};
}
Vec4 ceil(Vec4 v, float i) {
  return {NumberHelper::ceil(v.x, i), NumberHelper::ceil(v.y, i), NumberHelper::ceil(v.z, i), NumberHelper::ceil(v.w, i)};
}

std::string toStringG17(Vec4 v) {
  return textG17Tuple({v.x, v.y, v.z, v.w});
}

}  // namespace Vector4Helper
}  // namespace Vt::Essentials::Math
