/*
 * Holds one humanoid's limits for getting past obstacles and combines them with the capsule's
 * current position into a sensor query. While enabled it is registered with the handler, if there
 * is one. The handler asks for the query, hides the cached colliders from the rays and writes the
 * gap it found back into the recorded members. The cache holds raw pointers into the capsule, so
 * it is only good as long as those colliders exist.
 */
#include "entities/humanoid/gaps/gap_agent.h"

#include "entities/humanoid/gaps/gap_agent_handler.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities::Humanoid {

void GapAgent::reflect(engine::TypeBuilder<GapAgent>& t) {
  t.field("capsule", &GapAgent::capsule);
  t.field("humanoid", &GapAgent::humanoid_);
  t.field("velocityThreshold", &GapAgent::velocityThreshold);
  t.field("lookAheadDistance", &GapAgent::lookAheadDistance);
  t.field("minimumClimbHeight", &GapAgent::minimumClimbHeight);
  t.field("minimumJumpHeight", &GapAgent::minimumJumpHeight);
  t.field("minimumGapHeight", &GapAgent::minimumGapHeight);
  t.field("maximumClimbHeight", &GapAgent::maximumClimbHeight);
  t.field("canJump", &GapAgent::canJump);
  t.field("canClimb", &GapAgent::canClimb);
  t.field("canCrouch", &GapAgent::canCrouch);
  // These three are results the handler rewrites during play, so they are registered for
  // snapshots, unlike the settings above.
  Vt::Snapshots::snapshotField(t, "GapMinimum", &GapAgent::GapMinimum);
  Vt::Snapshots::snapshotField(t, "GapMaximum", &GapAgent::GapMaximum);
  Vt::Snapshots::snapshotReferenceField(t, "GapCollider", &GapAgent::GapCollider);
}

void GapAgent::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::GapAgent;
  Vt::Serializer::SceneMembers::add<GapAgent>()
      .data(ids::canJump, "canJump", &GapAgent::canJump)
      .data(ids::canClimb, "canClimb", &GapAgent::canClimb)
      .data(ids::canCrouch, "canCrouch", &GapAgent::canCrouch);
}

// The recorded gap and the collider cache are left out on purpose: the copy starts without a gap
// and gathers colliders from its own capsule. A new setting must be added to this list by hand, or
// copies fall back to its default.
GapAgent::GapAgent(const GapAgent& o)
    : Vt::Snapshots::ASnapshotComponent(o),
      capsule(o.capsule),
      humanoid_(o.humanoid_),
      layerMask(o.layerMask),
      velocityThreshold(o.velocityThreshold),
      lookAheadDistance(o.lookAheadDistance),
      minimumClimbHeight(o.minimumClimbHeight),
      minimumJumpHeight(o.minimumJumpHeight),
      minimumGapHeight(o.minimumGapHeight),
      maximumClimbHeight(o.maximumClimbHeight),
      canJump(o.canJump),
      canClimb(o.canClimb),
      canCrouch(o.canCrouch),
      showRays(o.showRays),
      showIntervals(o.showIntervals),
      showGap(o.showGap) {}

void GapAgent::fillColliders() {
  // Cleared first so that a repeated call doesn't list a collider twice. Without a capsule the
  // list stays empty.
  colliders_.clear();
  if (!capsule) return;
  if (capsule->topCircleCollider()) colliders_.push_back(capsule->topCircleCollider());
  if (capsule->bottomCapsuleCollider()) colliders_.push_back(capsule->bottomCapsuleCollider());
}

void GapAgent::onCreate() { fillColliders(); }

void GapAgent::onEnable() {
  // Second chance for an agent whose capsule was not yet set at creation.
  if (colliders_.empty()) fillColliders();
  // An agent enabled before the handler exists is not lost, as the handler collects active agents
  // when it is enabled.
  if (GapAgentHandler::doesSingletonInstanceExist()) GapAgentHandler::instance()->Register(this);
}

void GapAgent::onDisable() {
  // The handler keeps raw pointers, so a departing agent has to be taken off its list.
  if (GapAgentHandler::doesSingletonInstanceExist()) GapAgentHandler::instance()->Unregister(this);
}

ObstacleGapSensorInput GapAgent::getGapSensorInput() const {
  ObstacleGapSensorInput in;
  in.humanoid = humanoid_.get();
  // Both ends are needed to span the body. If either collider is missing, the positions and the
  // radius keep their defaults.
  if (capsule && capsule->topCircleCollider() && capsule->bottomCapsuleCollider()) {
    in.capsuleTop = PhysicsHelper::getExtremumPoint(*capsule->topCircleCollider(), Extremum::Maximum);
    in.capsuleBottom = PhysicsHelper::getExtremumPoint(*capsule->bottomCapsuleCollider(), Extremum::Minimum);
    // Half the full width: 0.5 gives 0.25. The sensor adds it to the look-ahead distance because
    // its rays start at the bottom point and not at the body's side.
    in.capsuleRadius = capsule->bottomCapsuleCollider()->size().x / 2.0f;
  }
  in.layerMask = layerMask;
  in.lookAheadDistance = lookAheadDistance;
  in.minimumClimbHeight = minimumClimbHeight;
  in.maximumClimbHeight = maximumClimbHeight;
  in.minimumJumpHeight = minimumJumpHeight;
  in.minimumGapHeight = minimumGapHeight;
  in.showRays = showRays;
  in.showIntervals = showIntervals;
  in.showGap = showGap;
  return in;
}

}  // namespace Morn::Entities::Humanoid
