// Snapshot adapters of 2D colliders: the common collider flags, offset and shared material,
// and the size and direction of capsules.
#pragma once
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Vt::Snapshots {

// Each accessor goes through col(), so it throws until beforeSnapshot has found a collider. The
// accessors exist as getter and setter pairs because snapshotProperty takes them in that form and
// derives the encoded type from the getter's result.
class ACollider2DSnapshot : public ASnapshotComponent {
  ENGINE_TYPE(ACollider2DSnapshot, "Vt.Snapshots.ACollider2DSnapshot", ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<ACollider2DSnapshot>& t);
  void beforeSnapshot() override;

  bool getUsedByEffector() const { return col().usedByEffector; }
  void setUsedByEffector(bool v);
  bool getUsedByComposite() const { return col().usedByComposite; }
  void setUsedByComposite(bool v);
  bool getIsTrigger() const { return col().isTrigger(); }
  void setIsTrigger(bool v) { col().setIsTrigger(v); }
  engine::Vec2 getOffset() const { return col().offset(); }
  void setOffset(engine::Vec2 v) { col().setOffset(v); }
  // The recorded value is the Ref itself, not a raw pointer; the setter unwraps it and passes null
  // when it is empty.
  engine::Ref<engine::PhysicsMaterial2D> getSharedMaterial() const { return col().sharedMaterial(); }
  void setSharedMaterial(engine::Ref<engine::PhysicsMaterial2D> v) { col().setSharedMaterial(v.get()); }

 protected:
  // Const, yet returns a mutable collider, so that getters and setters can share the one null
  // check.
  engine::Collider2D& col() const;
  engine::Ref<engine::Collider2D> collider;
};

// Adds the capsule's own shape to the inherited properties, which are recorded after it.
class CapsuleCollider2DSnapshot : public ACollider2DSnapshot {
  ENGINE_TYPE(CapsuleCollider2DSnapshot, "Vt.Snapshots.CapsuleCollider2DSnapshot", ACollider2DSnapshot)

 public:
  static void reflect(engine::TypeBuilder<CapsuleCollider2DSnapshot>& t);
  void beforeSnapshot() override;

  engine::Vec2 getSize() const { return capsule().size(); }
  void setSize(engine::Vec2 v) { capsule().setSize(v); }
  engine::CapsuleDirection2D getDirection() const { return capsule().direction(); }
  void setDirection(engine::CapsuleDirection2D v) { capsule().setDirection(v); }

 protected:
  engine::CapsuleCollider2D& capsule() const;
  // Refers to the same object as collider, or to nothing if that is no capsule; set again at each
  // recording.
  engine::Ref<engine::CapsuleCollider2D> capsuleCollider;
};

}  // namespace Vt::Snapshots
