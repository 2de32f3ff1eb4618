/*
 * Keeps a list of enabled agents and updates them from a callback that runs before the 2D physics.
 * Agents add and remove themselves, while the handler enters itself at the stepper for as long as
 * it is enabled.
 */
#include "tactics/stimulus/stimulus_agent_handler.h"

#include <algorithm>

#include "simulation/stepper/physics_stepper.h"
#include "tactics/stimulus/stimulus_agent.h"

namespace Morn::StimulusSystem {

using Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// Does not check for duplicates: an agent entered twice would be updated twice per step.
void StimulusAgentHandler::registerAgent(StimulusAgent& agent) { stimulusAgents_.push_back(&agent); }

// An unknown agent is ignored; erasing keeps the order of the rest.
void StimulusAgentHandler::unregisterAgent(StimulusAgent& agent) {
  auto it = std::find(stimulusAgents_.begin(), stimulusAgents_.end(), &agent);
  if (it != stimulusAgents_.end()) stimulusAgents_.erase(it);
}

void StimulusAgentHandler::handle() {
  // Indexing with a fresh size check tolerates agents being appended during the pass; they are
  // updated in the same pass.
  for (std::size_t i = 0; i < stimulusAgents_.size(); ++i) stimulusAgents_[i]->updateStimulusTargetAndDirection();
}

int32_t StimulusAgentHandler::order() const {
  return static_cast<int32_t>(MornConsistentServicesOrder::Order::StimulusAgents);
}

StimulusAgentHandler::Action StimulusAgentHandler::beforePhysics2D() const {
  // The callback needs the non-const handle(), and it holds a bare pointer, so it must not run
  // after the handler is gone.
  auto* self = const_cast<StimulusAgentHandler*>(this);
  return [self] { self->handle(); };
}

void StimulusAgentHandler::onEnable() {
  if (!registered_) {
    PhysicsStepper::registerConsistentService(this);
    registered_ = true;
  }
}

void StimulusAgentHandler::onDisable() {
  if (registered_) {
    PhysicsStepper::unRegisterConsistentService(this);
    registered_ = false;
  }
}

}  // namespace Morn::StimulusSystem
