/*
 * Supplies the survivor's side of walking, waypoints and portal travel on top of the shared
 * humanoid. It answers whether and where to walk, and turns waypoint and portal calls into
 * transition events. Velocities and portal data are set before the event is fired, because fire
 * runs its listeners at once and they may read them.
 */
#include "entities/humanoid/physics_entity_protagonist.h"

#include <cmath>

#include "entities/humanoid/setups/capsule.h"
#include "entities/humanoid/setups/physics_setup.h"
#include "entities/portals/physics_object_mover_portal.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities::Humanoid {

// Only the portal journey is registered here; the aim direction is not among these fields.
void PhysicsEntity_Protagonist::reflect(engine::TypeBuilder<PhysicsEntity_Protagonist>& t) {
  Vt::Snapshots::snapshotField(t, "PortalValue", &PhysicsEntity_Protagonist::portalValue_);
  Vt::Snapshots::snapshotReferenceField(t, "Portal", &PhysicsEntity_Protagonist::portal_);
  Vt::Snapshots::snapshotField(t, "EntryDirection", &PhysicsEntity_Protagonist::entryDirection_);
}

// Capsule asks this before claiming the walker, so a waiting survivor gets no controller for
// walking in that step.
bool PhysicsEntity_Protagonist::moving() const {
  return (!_onlyMoveWhenGrounded || grounded()) && !waiting();
}

float PhysicsEntity_Protagonist::steeringTargetX() const {
  const engine::RigidBody2D* body = movedBody();
  const float x = body ? body->position().x : transform().position().x;
  // Measured from the body's present place, so the target keeps moving ahead and is not reached:
  // at x 3 it is 13 facing right and -7 otherwise.
  return lookDirection() == Directions::Direction::Right ? x + kWalkAheadDistance : x - kWalkAheadDistance;
}

bool PhysicsEntity_Protagonist::canTriggerWaypoint() const {
  const engine::RigidBody2D* body = movedBody();
  // Only horizontal speed counts, and a missing body counts as still. With the default limit of 2
  // the bound is 2.2, so 2.1 passes in either direction and 2.3 does not.
  const float vx = body ? body->velocity().x : 0.0f;
  return grounded() && std::fabs(vx) <= kWaypointSpeedFactor * _maxMovementVelocityHorizontal &&
         humanoidState().intent() == Intent::Upright;
}

void PhysicsEntity_Protagonist::performWaypointAction() {
  for (engine::RigidBody2D* body : {capsuleTopBody(), movedBody()}) {
    if (!body) continue;
    body->setVelocity({0.0f, 0.0f});
    body->setAngularVelocity(0.0f);
  }
  fire(TransitionEvent::Interacted);
}

void PhysicsEntity_Protagonist::stop() {
  if (APhysicsSetup* setup = physicsSetup(humanoidState().physicsSetup())) setup->setVelocity({0.0f, 0.0f});
}

void PhysicsEntity_Protagonist::setPosition(engine::Vec2 position) {
  // The capsule's own depth is passed back in, so the move changes x and y alone.
  if (Capsule* c = capsule()) c->setPosition({position.x, position.y, c->transform().position().z});
}

void PhysicsEntity_Protagonist::enterPortal(Portals::Portal* portal, Directions::Direction entryDirection) {
  // Claimed here for the rest of this step; later steps drop the controller, and the capsule
  // claims the portal mover again while the intent is Teleporting.
  setEntityController(Portals::PhysicsObjectMover_Portal::instance());
  portal_ = portal;
  entryDirection_ = entryDirection;
  portalValue_ = 0.0f;
  fire(TransitionEvent::Teleported);
}

void PhysicsEntity_Protagonist::exitPortal(Portals::Portal* portal) {
  (void)portal;
  setEntityController(nullptr);
  // Cleared before Done, so listeners find no current portal. Entry direction and portal value
  // keep their last values until the next entry.
  portal_ = nullptr;
  fire(TransitionEvent::Done);
}

}  // namespace Morn::Entities::Humanoid
