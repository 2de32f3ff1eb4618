/*
 * Presents collider settings as marked properties that read and write the engine collider
 * directly, so the adapters hold no values of their own. beforeSnapshot must have found the
 * collider before a property is used; restoring relies on the reference left by the recording.
 */
#include "simulation/snapshots/physics/collider2d_snapshot.h"

#include "engine/base/exceptions.h"
#include "engine/core/scene_object.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Vt::Snapshots {

void ACollider2DSnapshot::reflect(engine::TypeBuilder<ACollider2DSnapshot>& t) {
  using S = ACollider2DSnapshot;
  snapshotProperty(t, "UsedByEffector", &S::getUsedByEffector, &S::setUsedByEffector);
  snapshotProperty(t, "UsedByComposite", &S::getUsedByComposite, &S::setUsedByComposite);
  snapshotProperty(t, "IsTrigger", &S::getIsTrigger, &S::setIsTrigger);
  snapshotProperty(t, "Offset", &S::getOffset, &S::setOffset);
  // Kept as an object reference, so a restore assigns the same material again and not a decoded
  // copy.
  snapshotReferenceProperty(t, "SharedMaterial", &S::getSharedMaterial, &S::setSharedMaterial);
}

void ACollider2DSnapshot::beforeSnapshot() {
  // An existing reference is kept; the search runs just while there is none.
  if (!collider) collider = getComponent<engine::Collider2D>();
}

engine::Collider2D& ACollider2DSnapshot::col() const {
  if (!collider) throw engine::NullReferenceError("ACollider2DSnapshot has no collider.");
  return *collider;
}

void ACollider2DSnapshot::setUsedByEffector(bool v) {
  // Writes only on a change, so restoring an equal value leaves the collider untouched.
  if (col().usedByEffector != v) col().usedByEffector = v;
}

void ACollider2DSnapshot::setUsedByComposite(bool v) {
  if (col().usedByComposite != v) col().usedByComposite = v;
}

void CapsuleCollider2DSnapshot::reflect(engine::TypeBuilder<CapsuleCollider2DSnapshot>& t) {
  using S = CapsuleCollider2DSnapshot;
  t.require<engine::CapsuleCollider2D>();
  snapshotProperty(t, "size", &S::getSize, &S::setSize);
  snapshotProperty(t, "direction", &S::getDirection, &S::setDirection);
}

void CapsuleCollider2DSnapshot::beforeSnapshot() {
  // The base call must come first because the cast below starts from the collider it finds.
  ACollider2DSnapshot::beforeSnapshot();
  // Gives null when that collider is not a capsule. Size and direction then throw in capsule(),
  // while the common properties still work.
  capsuleCollider = dynamic_cast<engine::CapsuleCollider2D*>(collider.get());
}

engine::CapsuleCollider2D& CapsuleCollider2DSnapshot::capsule() const {
  if (!capsuleCollider) throw engine::NullReferenceError("CapsuleCollider2DSnapshot has no capsule collider.");
  return *capsuleCollider;
}

}  // namespace Vt::Snapshots
