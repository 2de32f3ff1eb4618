// 4x4 matrix helpers and the point transforms of the shared extension functions
// (no division by w: the matrices are local-to-world transforms).
#pragma once
#include <string>

#include "engine/base/math/mat4.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"

namespace Vt::Essentials::Math::MatrixHelper {
engine::Mat4 addMatrix(const engine::Mat4& m1, const engine::Mat4& m2);
engine::Mat4 mulitplyWithScalar(const engine::Mat4& m, float scalar);
// Four lines, one per row: the elements separated by tabs, each line ended by a line feed.
std::string toStringG17(const engine::Mat4& m);
}  // namespace Vt::Essentials::Math::MatrixHelper

namespace Vt::Essentials::ExtensionMethods {
engine::Vec2 transformPoint(engine::Vec2 localVector, const engine::Mat4& L2W_TRS);
engine::Vec3 transformPoint(engine::Vec3 localVector, const engine::Mat4& L2W_TRS);
engine::Vec2 inverseTransformPoint(engine::Vec2 worldVector, const engine::Mat4& L2W_TRS);
engine::Vec3 inverseTransformPoint(engine::Vec3 worldVector, const engine::Mat4& L2W_TRS);
}  // namespace Vt::Essentials::ExtensionMethods
