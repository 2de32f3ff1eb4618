/*
 * Searches child hierarchies, re-parents, builds name paths and converts normals between local and
 * world space. Both findChild overloads feed a predicate to one recursive walk, and both normal
 * functions go through one helper, differing in the matrix they hand it. Nothing is stored between
 * calls.
 */
#include "core/scene_helpers/transform_extensions.h"

#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/math/mat4.h"
#include "engine/base/math/vec4.h"
#include "engine/core/scene_object.h"

namespace Vt::Essentials::TransformExtensions {

namespace {

// The parent itself is not offered to the predicate. A rejected child is still searched below when
// recurse is set.
engine::Transform* findChildImpl(const engine::Transform& parent,
                                 const std::function<bool(engine::Transform&)>& predicate, bool recurse) {
  for (engine::Transform* child : parent.children()) {
    if (predicate(*child)) return child;
    if (recurse)
      if (engine::Transform* deeper = findChildImpl(*child, predicate, true)) return deeper;
  }
  return nullptr;
}

// Multiplies by the transpose of m, so callers pass the inverse of the matrix that moves points.
// The matrix is taken by value because its translation is cleared first.
engine::Vec3 normalThrough(engine::Mat4 m, engine::Vec3 normal) {
  m.at(0, 3) = 0.0f;
  m.at(1, 3) = 0.0f;
  m.at(2, 3) = 0.0f;
  m.at(3, 3) = 1.0f;
  const engine::Vec4 v = m.transposed() * engine::Vec4(normal, 0.0f);
  const float magnitude = std::sqrt(v.sqrMagnitude());
  // A matrix that flattens the normal leaves no direction to normalise; zero is returned instead
  // of dividing by almost nothing.
  if (magnitude <= 1e-5f) return engine::Vec3{};
  return (v * (1.0f / magnitude)).xyz();
}

}  // namespace

engine::Transform* findChild(const engine::Transform& parent, const std::function<bool(engine::Transform&)>& predicate,
                             bool recurse) {
  return findChildImpl(parent, predicate, recurse);
}

engine::Transform* findChild(const engine::Transform& parent, std::string_view name, bool recurse) {
  return findChildImpl(
      parent, [name](engine::Transform& t) { return t.sceneObject().name() == name; }, recurse);
}

void setParentKeepScale(engine::Transform& transform, engine::Transform* parent) {
  // Read before re-parenting, since keeping the world placement may rewrite the local scale. A
  // local scale of 2 put under a parent scaled by 2 stays 2, so the object's world size follows
  // the new parent.
  const engine::Vec3 scale = transform.localScale();
  transform.setParent(parent, true);
  transform.setLocalScale(scale);
}

std::string getHierachyString(const engine::Transform& transform) {
  std::vector<const engine::Transform*> chain;
  for (const engine::Transform* t = &transform; t; t = t->parent()) chain.push_back(t);
  std::string out;
  // The chain was gathered from the transform up to its root, so it is read backwards.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += "/";
    out += (*it)->sceneObject().name();
  }
  return out;
}

engine::Vec3 transformNormal(const engine::Transform& t, engine::Vec3 normal) {
  engine::Log::warning("TransformNormal: Not tested function!");
  // With a local scale of (2, 1, 1), worldToLocal holds 0.5 on x: the normal (1, 1, 0) becomes
  // (0.5, 1, 0), then about (0.447, 0.894, 0).
  return normalThrough(t.worldToLocal(), normal);
}

engine::Vec3 inverseTransformNormal(const engine::Transform& t, engine::Vec3 normal) {
  engine::Log::warning("InverseTransformNormal: Not tested function!");
  return normalThrough(t.localToWorld(), normal);
}

}  // namespace Vt::Essentials::TransformExtensions
