// Transform helpers: child searches by predicate, re-parenting that keeps the local scale,
// hierarchy paths and normal transformation through the inverse-transpose matrix.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/math/vec3.h"
#include "engine/core/transform.h"

namespace Vt::Essentials::TransformExtensions {

// The first descendant the predicate accepts, depth first (as ExtensionMethods::find).
engine::Transform* findChild(const engine::Transform& parent, const std::function<bool(engine::Transform&)>& predicate,
                             bool recurse = true);
engine::Transform* findChild(const engine::Transform& parent, std::string_view name, bool recurse = true);
// World position and rotation stay; the local scale is put back afterwards.
void setParentKeepScale(engine::Transform& transform, engine::Transform* parent);
// Names from the root down, joined by "/".
std::string getHierachyString(const engine::Transform& transform);
engine::Vec3 transformNormal(const engine::Transform& t, engine::Vec3 normal);
engine::Vec3 inverseTransformNormal(const engine::Transform& t, engine::Vec3 normal);

}  // namespace Vt::Essentials::TransformExtensions
