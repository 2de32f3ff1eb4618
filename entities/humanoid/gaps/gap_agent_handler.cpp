/*
 * Gives humanoids that want to walk but are held up a way past the obstacle. Each step it visits
 * the registered agents in list order, runs the shared sensor for those that are upright, moving
 * and below their speed threshold, stores the gap on the agent and fires at most one transition
 * event on its humanoid.
 */
#include "entities/humanoid/gaps/gap_agent_handler.h"
#include "engine/core/scene_object.h"
#include "entities/humanoid/gaps/gap_agent.h"

#include <algorithm>

#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "entities/overlap/exclude_from_overlap.h"

namespace Morn::Entities::Humanoid {

void GapAgentHandler::reflect(engine::TypeBuilder<GapAgentHandler>& t) {
  t.field("obstacleGapSensor", &GapAgentHandler::obstacleGapSensor);
}

GapAgentHandler::GapAgentHandler() : handle_([this] { handle(); }) {}

// The agent list isn't copied, and the callback is bound to the copy rather than to `o`.
GapAgentHandler::GapAgentHandler(const GapAgentHandler& o)
    : APhysicsComponentsHandler<GapAgentHandler, GapAgent>(o),
      obstacleGapSensor(o.obstacleGapSensor),
      handle_([this] { handle(); }) {}

void GapAgentHandler::onEnableEx() {
  APhysicsComponentsHandler::onEnableEx();
  // The agents of a level's humanoids start before this service, which comes up after them.
  for (GapAgent* r : engine::findObjectsOfType<GapAgent>())
    if (r->isActiveAndEnabled()) Register(r);
}

void GapAgentHandler::Register(GapAgent* agent) {
  // An agent can arrive both from its own onEnable and from the search above; a second entry would
  // handle it twice per step.
  if (!agent || std::find(gapAgents_.begin(), gapAgents_.end(), agent) != gapAgents_.end()) return;
  gapAgents_.push_back(agent);
}

void GapAgentHandler::Unregister(GapAgent* agent) {
  auto it = std::find(gapAgents_.begin(), gapAgents_.end(), agent);
  if (it != gapAgents_.end()) gapAgents_.erase(it);
}

void GapAgentHandler::handle() {
  // Indexed with the size read anew each round, so an agent added during the pass can't invalidate
  // the loop.
  for (std::size_t i = 0; i < gapAgents_.size(); ++i) handleAgent(*gapAgents_[i]);
}

void GapAgentHandler::handleAgent(GapAgent& agent) {
  PhysicsEntity_Humanoid* h = agent.humanoid();
  Capsule* capsule = agent.capsule.get();
  if (!h || !capsule || !capsule->bottomRigidbody() || !obstacleGapSensor) return;
  if (h->humanoidState().intent() != Intent::Upright || !h->moving()) return;
  const engine::Vec2 v = PhysicsObjectMover_LinearHumanoid::getRelativeVelocity(*capsule->bottomRigidbody(), h->groundHit());
  if (!(v.magnitude() < agent.velocityThreshold)) return;
  const ObstacleGapSensorInput input = agent.getGapSensorInput();
  ObstacleGapSensorOutput output;
  {
    // The rays start inside the body and would hit its own colliders first. The exclusion ends
    // with this block, before any event is fired.
    ExcludeFromOverlap exclude(std::span<engine::Collider2D* const>(agent.colliders().data(), agent.colliders().size()));
    output = obstacleGapSensor->updateSensor(input);
  }
  // A rejected gap arrives as zeros and a null collider and so clears the old one. The early
  // returns above leave the last values standing.
  agent.GapMinimum = output.gap.minimum;
  agent.GapMaximum = output.gap.maximum;
  agent.GapCollider = output.gap.collider;
  const bool locked = capsule->isLandingLocked();
  // The order is the priority. While landing is locked, jump and climb fall through, so a gap that
  // is also low can still lead to a crouch.
  if (output.canJump && agent.canJump && !locked)
    h->fire(TransitionEvent::Jumped);
  else if (output.canClimb && agent.canClimb && !locked)
    h->fire(TransitionEvent::Climbed);
  else if (output.shouldCrouch && agent.canCrouch)
    h->fire(TransitionEvent::Crouched);
}

}  // namespace Morn::Entities::Humanoid
