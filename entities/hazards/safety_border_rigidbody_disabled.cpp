/*
 * Switches off bodies that enter the trigger and remembers them, so that the callback for a
 * restored snapshot can switch those same bodies on again.
 */
#include "entities/hazards/safety_border_rigidbody_disabled.h"

#include "engine/physics2d/collider_2d.h"

namespace Morn::Entities::Hazards {

void SafetyBorderRigidbodyDisabled::onTriggerBegin(engine::Collider2D& other) {
  engine::RigidBody2D* body = other.attachedRigidbody();
  // A body that is already off is skipped, so a later release does not wake one that was switched
  // off elsewhere, and a second collider of the same body adds no duplicate.
  if (!body || !body->simulated()) return;
  body->setSimulated(false);
  disabledBodies_.emplace_back(body);
}

Vt::Snapshots::SnapshotCallback SafetyBorderRigidbodyDisabled::afterRestoreSnapshot() const {
  return [self = const_cast<SafetyBorderRigidbodyDisabled*>(this)](int32_t) { self->releaseBodies(); };
}

void SafetyBorderRigidbodyDisabled::releaseBodies() {
  for (const engine::Ref<engine::RigidBody2D>& body : disabledBodies_)
    if (body) body->setSimulated(true);
  disabledBodies_.clear();
}

}  // namespace Morn::Entities::Hazards
