// 3D and 4D vector functions: swizzles, rotations about the axes in degrees, per-component
// rounding and clamping, approximate comparison, and the exact text forms.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/base/math/vec4.h"
#include "engine/base/math/vec_int.h"

namespace Vt::Essentials::Math {

namespace Vector3Helper {
using engine::Vec2;
using engine::Vec3;
inline Vec2 XY(Vec3 v) { return {v.x, v.y}; }
inline Vec2 XZ(Vec3 v) { return {v.x, v.z}; }
inline Vec2 YZ(Vec3 v) { return {v.y, v.z}; }
float getMaximumAbsoluteComponent(Vec3 v);
bool approximates(Vec3 v, Vec3 other);
Vec3 project(Vec3 v, Vec3 onNormal);
Vec3 rotateAroundX(Vec3 v, float angleInDegrees);
Vec3 rotateAroundY(Vec3 v, float angleInDegrees);
Vec3 rotateAroundZ(Vec3 v, float angleInDegrees);
Vec3 apply(Vec3 v, const std::function<float(float)>& function);
Vec3 clamp(Vec3 v, Vec3 vMin, Vec3 vMax);
Vec3 round(Vec3 v, float interval);
Vec3 floor(Vec3 v, float interval);
Vec3 ceil(Vec3 v, float interval);
// Each component rounded to the nearest integer, halves to even.
engine::Vec3Int roundToInt(Vec3 v);
// The inverse of the engine's vector text "(x, y, z)"; logs
// "[Vector3Helper:ToVector3]: Input string was in the wrong format!" and answers zero on failure.
Vec3 toVector3(std::string_view s);
inline engine::Vec4 toVector4(Vec3 v) { return {v.x, v.y, v.z, 0.0f}; }
std::string toStringG17(Vec3 v);
}  // namespace Vector3Helper

namespace Vector4Helper {
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
bool approximates(Vec4 v, Vec4 other);
inline Vec2 XY(Vec4 v) { return {v.x, v.y}; }
inline Vec2 XZ(Vec4 v) { return {v.x, v.z}; }
inline Vec2 YZ(Vec4 v) { return {v.y, v.z}; }
inline Vec2 XW(Vec4 v) { return {v.x, v.w}; }
inline Vec2 YW(Vec4 v) { return {v.y, v.w}; }
inline Vec2 ZW(Vec4 v) { return {v.z, v.w}; }
inline Vec3 XYZ(Vec4 v) { return {v.x, v.y, v.z}; }
Vec4 apply(Vec4 v, const std::function<float(float)>& function);
Vec4 round(Vec4 v, float interval);
Vec4 floor(Vec4 v, float interval);
Vec4 ceil(Vec4 v, float interval);
std::string toStringG17(Vec4 v);
}  // namespace Vector4Helper

}  // namespace Vt::Essentials::Math
