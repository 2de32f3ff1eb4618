// Queue the engine's contacts of a joint's or link's object for the solver coupling.
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace Vt::VavaveReriRIZ {

// Two behaviours forward the host engine's 2D contact callbacks to the joint or link component on
// their object. Begin and stay callbacks meet in one private handler per class, which receives a
// flag telling them apart. The component keeps the queue, so the behaviours hold no state of their
// own.
class VidadeJoint;
class VidadeLinkComponent;

class VidadeJointColliderForcesHandler : public engine::HostBehaviour {
  ENGINE_TYPE(VidadeJointColliderForcesHandler, "Vt.VavaveReriRIZ.VidadeJointColliderForcesHandler",
              engine::HostBehaviour)

 protected:
  void onCollisionBegin(const engine::Collision2D& collision) override { handleCollision(collision, false); }
  // True marks a contact that continues from an earlier step, false one that has just begun.
  void onCollisionStay(const engine::Collision2D& collision) override { handleCollision(collision, true); }

 private:
  void handleCollision(const engine::Collision2D& collision, bool fromCollisionStay);
};

class VidadeLinkColliderForcesHandler : public engine::HostBehaviour {
  ENGINE_TYPE(VidadeLinkColliderForcesHandler, "Vt.VavaveReriRIZ.VidadeLinkColliderForcesHandler",
              engine::HostBehaviour)

 protected:
  void onCollisionBegin(const engine::Collision2D& collision) override { handleCollision(collision, false); }
  void onCollisionStay(const engine::Collision2D& collision) override { handleCollision(collision, true); }

 private:
  void handleCollision(const engine::Collision2D& collision, bool fromCollisionStay);
};

}  // namespace Vt::VavaveReriRIZ
