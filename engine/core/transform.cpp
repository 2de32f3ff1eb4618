/*
 * Stores placement as local values and derives world matrix, rotation and scale on demand. Setters
 * write local values and then mark the subtree dirty, with new stamps unless a move changes depth
 * alone; world getters first run updateCache, which refreshes the parents before the node itself.
 * World setters convert through the parent's current world values. Re-parenting and sibling moves
 * edit a child list or the scene record's root list, and re-parenting may also activate or
 * deactivate the object.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "engine/core/hierarchy_version.h"
#include "engine/base/log.h"
#include "engine/base/math/mathf.h"

#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/scene/scene_record.h"

namespace engine {

Transform::~Transform() = default;

namespace {
std::uint64_t gLatestPlacementStamp = 0;
}  // namespace

std::uint64_t Transform::nextPlacementStamp() { return ++gLatestPlacementStamp; }
std::uint64_t Transform::latestPlacementStamp() { return gLatestPlacementStamp; }

void Transform::markDirty() {
  hasChanged_ = true;
  // Each node takes its own stamp, parent before children, so moving a subtree of three nodes
  // advances the global counter by 3.
  placementStamp_ = nextPlacementStamp();
  if (dirty_) {
    // Children may still hold fresh caches when this one was never read; walk anyway.
  }
  // Set before the hook runs, so an override that reads world values gets them recomputed. The
  // children are not marked yet at that point.
  dirty_ = true;
  onPlacementChanged();
  for (Transform* c : children_) c->markDirty();
}

void Transform::updateCache() const {
  // A clean node returns without looking at its parents, which is correct only because a change to
  // a parent marks its whole subtree dirty.
  if (!dirty_) return;
  Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
  if (parent_) {
    parent_->updateCache();
    world_ = parent_->world_ * local;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = scale(parent_->worldScale_, localScale_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldPosition_ = world_.getPosition();
  // The inverse is only invalidated here; worldToLocal computes it on request, so transforms that
  // never convert into local space do not pay for it.
  inverseValid_ = false;
  dirty_ = false;
}

const Mat4& Transform::worldToLocal() const {
  updateCache();
  if (!inverseValid_) {
    worldInverse_ = world_.inverse();
    inverseValid_ = true;
  }
  return worldInverse_;
}

namespace {

// Quat::angleAxis, with the zero angle (both signs) answered without trigonometry: sin(±0) is
// ±0 and cos(±0) is 1 exactly, so the result is bit for bit the same.
Quat axisRotation(float deg, Vec3 axis) {
  const Vec3 n = axis.normalized();
  const float h = deg * mathf::kDeg2Rad * 0.5f;
  if (h == 0.0f) return {n.x * h, n.y * h, n.z * h, 1.0f};
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// Maps an angle into [0, 360). fmod keeps the sign, so -450 becomes -90 and then 270. A tiny
// negative such as -1e-6 rounds to exactly 360 when 360 is added in float, and the last check
// turns that into 0.
float wrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

// The x and y of Quat::eulerAngles (same expressions, same order), without the z term. A planar
// rotation has x and y of ±0, which asin and atan2 return unchanged, so those skip the calls.
void eulerXY(Quat rotation, float& ex, float& ey) {
  const Quat q = rotation.normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  sinX = mathf::clamp(sinX, -1.0f, 1.0f);
  // Close to a quarter turn about x, the y and z turns act about the same axis and cannot be told
  // apart. From about 89.2 degrees (asin of 0.9999) x is therefore pinned to 90 with the sign of
  // sinX, and y comes from another formula.
  if (std::fabs(sinX) > 0.9999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * mathf::kRad2Deg;
  } else {
    ex = (sinX == 0.0f ? sinX : std::asin(sinX)) * mathf::kRad2Deg;
    const float num = 2.0f * (q.x * q.z + q.w * q.y);
    const float den = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    // The sign of den matters: atan2(0, -1) is 180 degrees, not 0, so a half turn about y must
    // still make the call.
    ey = (num == 0.0f && den > 0.0f ? num : std::atan2(num, den)) * mathf::kRad2Deg;
  }
  ex = wrapDegrees(ex);
  ey = wrapDegrees(ey);
}

}  // namespace

void Transform::setPlanarPose(float x, float y, float zDeg) {
  updateCache();
  const float wz = worldPosition_.z;
  float ex = 0.0f, ey = 0.0f;
  eulerXY(worldRotation_, ex, ey);
  // Quat::euler's order: z first, then x, then y.
  const Quat world = axisRotation(ey, Vec3::up()) * axisRotation(ex, Vec3::right()) * axisRotation(zDeg, Vec3::forward());
  localRotation_ = (parent_ ? parent_->rotation().inverse() * world : world).normalized();
  const Vec3 p(x, y, wz);
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  // One pass serves both values, where setPositionAndRotation marks the subtree twice. Both were
  // worked out from the parent alone, so their order does not matter.
  markDirty();
}

// From (1, 2, 0) to (1, 2, 5) at the root the stamps stay; to (1, 3, 5) they change. Writing the
// same position again is not a depth move, because z must differ, so it takes new stamps.
void Transform::setLocalPosition(Vec3 p) {
  // Colliders hide from queries by depth every step; such a move must not look like one in
  // the plane. That holds when x and y keep their bits and the parent maps z onto z alone.
  const bool depthOnly = std::bit_cast<std::uint32_t>(p.z) != std::bit_cast<std::uint32_t>(localPosition_.z) &&
                         std::bit_cast<std::uint32_t>(p.x) == std::bit_cast<std::uint32_t>(localPosition_.x) &&
                         std::bit_cast<std::uint32_t>(p.y) == std::bit_cast<std::uint32_t>(localPosition_.y) &&
                         (!parent_ || (parent_->localToWorld().at(0, 2) == 0.0f && parent_->localToWorld().at(1, 2) == 0.0f));
  localPosition_ = p;
  if (!depthOnly) {
    markDirty();
    return;
  }
  // As markDirty, but the placement stamps stay: nothing moved in the plane.
  auto depthDirty = [](auto& self, Transform& t) -> void {
    t.hasChanged_ = true;
    t.dirty_ = true;
    t.onPlacementChanged();
    for (Transform* c : t.children_) self(self, *c);
  };
  depthDirty(depthDirty, *this);
}
void Transform::setLocalRotation(Quat q) {
  // Products of many small turns drift away from unit length, so the result is brought back here
  // before it is stored.
  localRotation_ = q.normalized();
  markDirty();
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  markDirty();
}

Vec3 Transform::position() const {
  updateCache();
  return worldPosition_;
}
void Transform::setPosition(Vec3 world) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}
Quat Transform::rotation() const {
  updateCache();
  return worldRotation_;
}
void Transform::setRotation(Quat world) {
  setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world);
}
Vec3 Transform::lossyScale() const {
  updateCache();
  return worldScale_;
}
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setRotation(q);
  setPosition(p);
}

const Mat4& Transform::localToWorld() const {
  updateCache();
  return world_;
}
Vec3 Transform::transformPoint(Vec3 p) const { return localToWorld().multiplyPoint3x4(p); }
Vec3 Transform::inverseTransformPoint(Vec3 p) const { return worldToLocal().multiplyPoint3x4(p); }
Vec3 Transform::transformVector(Vec3 v) const { return localToWorld().multiplyVector(v); }

// A local delta is turned by the world rotation but not scaled: (1, 0, 0) moves an object of scale
// 2 by one world unit, not two.
void Transform::translate(Vec3 delta, bool worldSpace) {
  if (worldSpace)
    setPosition(position() + delta);
  else
    setPosition(position() + transformDirection(delta));
}
void Transform::rotate(Vec3 eulerDeg, bool worldSpace) {
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  Quat r = Quat::euler(eulerDeg);
  if (worldSpace)
    setRotation(r * rotation());
  else
    setLocalRotation(localRotation_ * r);
}

Transform& Transform::child(int index) const {
  if (index < 0 || index >= childCount()) throw IndexOutOfRangeError("Transform child out of bounds");
  return *children_[static_cast<size_t>(index)];
}

int Transform::siblingIndex() const {
  if (parent_) {
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
  }
  // The order of roots lives in the scene record. Without an owner or a record there is no list to
  // search, and the index is 0.
  if (!hasOwner() || !sceneObject().sceneRecord()) return 0;
  return sceneObject().sceneRecord()->rootIndex(sceneObject());
}

void Transform::setSiblingIndex(int index) {
  HierarchyVersion::bump();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, when the list is one shorter: among three siblings, an index of 2
    // or more makes this the last one, and a negative index the first.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
  } else if (hasOwner() && sceneObject().sceneRecord()) {
    sceneObject().sceneRecord()->setRootIndex(sceneObject(), index);
  }
}

// The huge index relies on the clamp in setSiblingIndex for children; for a root it is handed to
// the scene record as it is.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  // An empty path returns this transform, and "a/" returns the child a, because the loop ends once
  // no text is left.
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child with the name is taken and the search does not back up: if two children are
    // called a and only the second has a child b, "a/b" gives null.
    for (Transform* c : cur->children_)
      if (c->sceneObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::depth() const {
  int d = 0;
  for (const Transform* t = parent_; t; t = t->parent_) ++d;
  return d;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  HierarchyVersion::bump();
  // Also covers parent == this. A cycle would make the upward walks in root, depth and updateCache
  // run forever.
  if (parent && parent->isChildOf(*this)) {
    Log::error("Cannot make an object a child of itself or of its own descendant.", this);
    return;
  }
  SceneObject& self = sceneObject();
  // For a null parent the flag is compared with itself, so detaching passes this check.
  if (self.isTemplate() != (parent ? parent->sceneObject().isTemplate() : self.isTemplate())) {
    Log::error("Cannot parent an object across the template space.", this);
    return;
  }
  const bool wasActive = self.activeInHierarchy();
  // World values are taken before the links change; afterwards the getters would answer for the
  // new parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();

  SceneRecord* oldScene = self.sceneRecord();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
  } else if (oldScene) {
    oldScene->removeRoot(self);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    SceneRecord* newScene = parent->sceneObject().sceneRecord();
    if (newScene != oldScene) Hierarchy::moveSubtree(self, *oldScene, *newScene);
  } else if (oldScene) {
    oldScene->addRoot(self);
  }
  if (worldPositionStays) {
    Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
    // A parent axis of scale 0 cannot be undone, so the local scale becomes 0 there instead of
    // infinite. World scale 6 under a parent of scale 2 gives 3.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    localRotation_ = parent ? (parent->rotation().inverse() * wr).normalized() : wr;
    dirty_ = true;
    localPosition_ = parent ? parent->inverseTransformPoint(wp) : wp;
  }
  // Needed even when the local values are kept, since the same values mean another place under
  // another parent.
  markDirty();
  const bool nowActive = self.activeInHierarchy();
  // Runs after links and placement are final. An object that is active itself still switches off
  // when it moves under an inactive parent, and on again when it leaves.
  if (wasActive && !nowActive) Lifecycle::deactivate(self);
  if (!wasActive && nowActive) Lifecycle::activate(self);
}

}  // namespace engine
