/*
 * Picks the strongest in-reach target among the listeners, stores it with its strength and
 * position, then turns the humanoid towards where it steers. Enabling and disabling enter and
 * remove the agent at the handler, which drives the update. The target is stored before the turn
 * because the steering goal can depend on it.
 */
#include "tactics/stimulus/stimulus_agent.h"

#include "simulation/snapshots/component_snapshot_attribute.h"
#include "tactics/stimulus/stimulus_agent_handler.h"
#include "tactics/stimulus/stimulus_base.h"
#include "tactics/stimulus/stimulus_listener.h"

namespace Morn::StimulusSystem {

void StimulusAgent::reflect(engine::TypeBuilder<StimulusAgent>& t) {
  Vt::Snapshots::snapshotReferenceField(t, "StimuliTarget", &StimulusAgent::StimuliTarget);
  Vt::Snapshots::snapshotField(t, "TargetLastInReachPositionX", &StimulusAgent::TargetLastInReachPositionX);
  Vt::Snapshots::snapshotField(t, "StimuliTargetStrength", &StimulusAgent::StimuliTargetStrength);
}

// Copies the wiring and tuning only; target, strength, last position and Alerted subscribers start
// fresh.
StimulusAgent::StimulusAgent(const StimulusAgent& o)
    : Vt::Snapshots::ASnapshotComponent(o),
      humanoid(o.humanoid),
      _listeners(o._listeners),
      horizontalStoppingDistance(o.horizontalStoppingDistance),
      horizontalOversteerDistance(o.horizontalOversteerDistance),
      flipVelocityThreshold(o.flipVelocityThreshold) {}

void StimulusAgent::onEnable() {
  if (auto* handler = StimulusAgentHandler::instance()) handler->registerAgent(*this);
}

void StimulusAgent::onDisable() {
  if (auto* handler = StimulusAgentHandler::doesInstanceExist()) handler->unregisterAgent(*this);
}

// Has three outcomes. If no listener has a target, the stored one is dropped and no turn follows.
// If targets exist but none is in reach, the old target and its last x stay, so the humanoid can
// still head there. Otherwise the strongest in-reach one is taken.
void StimulusAgent::updateStimulusTargetAndDirection() {
  if (!humanoid || !humanoid->canFollowStimuli()) return;
  bool anyCandidate = false;
  AStimulusListener* strongest = nullptr;
  for (const auto& ref : _listeners) {
    AStimulusListener* listener = ref.get();
    if (!listener || !listener->targetSource()) continue;
    anyCandidate = true;
    if (!listener->InReach) continue;
    // Keep the running choice only when strictly stronger: ties go to the later sense.
    if (!strongest || !(strongest->targetValue() > listener->targetValue())) strongest = listener;
  }
  if (!anyCandidate) {
    StimuliTarget = nullptr;
    return;
  }
  if (strongest) {
    AStimulusSource* target = strongest->targetSource();
    // Also fires when a target follows none, so finding the same source again after losing it
    // alerts again.
    if (StimuliTarget.get() != target) Alerted.invoke();
    StimuliTarget = target;
    StimuliTargetStrength = strongest->targetValue();
    TargetLastInReachPositionX = target->position().x;
  }
  updateForwardDirection();
}

void StimulusAgent::updateForwardDirection() {
  if (!humanoid) return;
  // Above this speed the facing is kept; vertical speed counts too.
  if (humanoid->groundRelativeVelocity().magnitude() > flipVelocityThreshold) return;
  const float x = humanoid->bottomBodyX();
  const float t = humanoid->steeringTargetX();
  // The margin stops flipping back and forth around the goal: at x = 2 it turns right only beyond
  // 2.01 and left only below 1.99.
  if (humanoid->flipped() && t > x + flipEpsilon)
    humanoid->setFlipped(false);
  else if (!humanoid->flipped() && t < x - flipEpsilon)
    humanoid->setFlipped(true);
}

}  // namespace Morn::StimulusSystem
