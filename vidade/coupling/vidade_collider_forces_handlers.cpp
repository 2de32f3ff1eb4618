/*
 * Passes each contact to the joint or link component on the same object, and drops it when that
 * component is absent.
 */
#include "vidade/coupling/vidade_collider_forces_handlers.h"

#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::VavaveReriRIZ {

void VidadeJointColliderForcesHandler::handleCollision(const engine::Collision2D& collision, bool fromCollisionStay) {
  if (auto* joint = getComponent<VidadeJoint>()) joint->queueCollision(collision, fromCollisionStay);
}

void VidadeLinkColliderForcesHandler::handleCollision(const engine::Collision2D& collision, bool fromCollisionStay) {
  auto* link = getComponent<VidadeLinkComponent>();
  // A broken link queues no further contacts, whereas joints have no such condition.
  if (link == nullptr || link->isBroken()) return;
  link->queueCollision(collision, fromCollisionStay);
}

}  // namespace Vt::VavaveReriRIZ
