/*
 * Gives the waypoint actions their shared ways to place a survivor and to bring its bodies to
 * rest, and registers their reference id.
 */
#include "tactics/actions/waypoint_action.h"

#include "engine/core/transform.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "scenes/serialization/scene_field_ids.h"
#include "tactics/areas/waypoint.h"

namespace Morn::Tactics {

void AWaypointAction::registerSceneMembers() {
  Vt::Serializer::SceneMembers::add<AWaypointAction>().refID(Vt::Serializer::SceneFieldIds::AWaypointAction::RefID);
}

void AWaypointAction::setCorrespondingWaypoint(Waypoint* waypoint) { CorrespondingWaypoint = waypoint; }

void AWaypointAction::placeSurvivor(Protagonist& entity, engine::Vec3 position) {
  // With a capsule, the position goes to the capsule alone and the entity's own transform is not
  // written here.
  if (Entities::Humanoid::Capsule* capsule = entity.capsule()) {
    capsule->setPosition(position);
    return;
  }
  entity.transform().setPosition(position);
}

void AWaypointAction::stopSurvivor(Protagonist& entity) {
  // Either body may be missing, so null entries are skipped and the other one is still stopped.
  for (engine::RigidBody2D* body : {entity.movedBody(), entity.capsule() ? entity.capsule()->topRigidbody() : nullptr}) {
    if (body == nullptr) continue;
    body->setVelocity({0.0f, 0.0f});
    body->setAngularVelocity(0.0f);
  }
}

}  // namespace Morn::Tactics
