// Transform: every scene object's 3D placement (local position, rotation, scale) and its
// place in the hierarchy. World values are cached and recomputed when a parent changes.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/math/mat4.h"
#include "engine/base/math/quat.h"
#include "engine/base/math/vec3.h"
#include "engine/core/component.h"

namespace engine {

class Transform : public Component {
  ENGINE_TYPE(Transform, "Engine.Transform", Component)

 public:
  static void reflect(TypeBuilder<Transform>& t) { t.notAddable(); }

 public:
  Transform() = default;
  // Copies local values only; the clone code rebuilds the hierarchy.
  Transform(const Transform& o)
      : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}
  ~Transform() override;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  // World scale ignoring skew (product of the local scales up the chain).
  Vec3 lossyScale() const;
  void setPositionAndRotation(Vec3 p, Quat q);
  // A pose in the XY plane: world x, y and the angle about z; world z and the x, y Euler angles
  // stay. Gives the same values as setPositionAndRotation with those Euler angles, for less work.
  void setPlanarPose(float x, float y, float zDeg);

  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }

  const Mat4& localToWorld() const;
  // Cached with the world matrix, so siblings placed against one parent invert it once.
  const Mat4& worldToLocal() const;
  Vec3 transformPoint(Vec3 p) const;
  Vec3 inverseTransformPoint(Vec3 p) const;
  Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
  Vec3 transformVector(Vec3 v) const;
  void translate(Vec3 delta, bool worldSpace = false);
  void rotate(Vec3 eulerDeg, bool worldSpace = false);

  Transform* parent() const { return parent_; }
  // Re-parents (null = root of the object's scene); keeps the world placement when asked.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  Transform& root();
  bool isChildOf(const Transform& ancestor) const;  // true for itself
  // Child by name or slash-separated path ("a/b"), inactive ones included.
  Transform* find(std::string_view path) const;
  // Depth from the root (root = 0).
  int depth() const;

  // Set whenever the placement changes; callers clear it.
  bool hasChanged() const { return hasChanged_; }
  void setHasChanged(bool v) { hasChanged_ = v; }
  // A fresh stamp on every change of this placement or a parent's. Stamps are never reused, so a
  // cache that kept one knows the placement is unchanged while it still matches.
  std::uint64_t placementStamp() const { return placementStamp_; }
  // The last stamp handed out to any transform: unchanged means nothing moved anywhere.
  // Placements change on the main thread only.
  static std::uint64_t latestPlacementStamp();

 protected:
  virtual void onPlacementChanged() {}

 private:
  friend class SceneObject;
  friend class Hierarchy;
  friend class Lifecycle;
  friend class SceneRecord;
  void markDirty();
  void updateCache() const;
  static std::uint64_t nextPlacementStamp();

  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t placementStamp_ = nextPlacementStamp();
  bool hasChanged_ = true;
  mutable bool dirty_ = true;
  mutable bool inverseValid_ = false;
  mutable Mat4 world_ = Mat4::identity();
  mutable Mat4 worldInverse_ = Mat4::identity();
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_ = Vec3::one();
};

}  // namespace engine

#include "engine/core/scene_object.h"
