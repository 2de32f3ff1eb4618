// Steps every stimulus agent once per simulation step, right after the stimulus system.
#pragma once
#include <vector>

#include "framework/singletons/singleton_host_behaviour.h"
#include "simulation/stepper/consistent_physics_service.h"

namespace Morn::StimulusSystem {

class StimulusAgent;

// Holds agents without owning them, so each must unregister before it is destroyed.
class StimulusAgentHandler : public Vt::Essentials::SingletonHostBehaviour<StimulusAgentHandler>,
                             public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(StimulusAgentHandler, "Morn.StimulusSystem.StimulusAgentHandler",
              Vt::Essentials::SingletonHostBehaviour<StimulusAgentHandler>)

 public:
  StimulusAgentHandler() = default;
  // Agent list and registration flag are deliberately left at their defaults: a copied true flag
  // would keep the copy from registering itself with the stepper.
  StimulusAgentHandler(const StimulusAgentHandler& o) : Vt::Essentials::SingletonHostBehaviour<StimulusAgentHandler>(o) {}

  void registerAgent(StimulusAgent& agent);
  void unregisterAgent(StimulusAgent& agent);
  // Every agent in registration order.
  void handle();

  // Fixed position among the stepper's services.
  int32_t order() const override;
  Action beforePhysics2D() const override;

  // Read-only view; registering or unregistering can invalidate its iterators.
  [[nodiscard]] const std::vector<StimulusAgent*>& stimulusAgents() const { return stimulusAgents_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  std::vector<StimulusAgent*> stimulusAgents_;
  // Pairs each registration with one removal, so repeated enable or disable calls have no further
  // effect.
  bool registered_ = false;
};

}  // namespace Morn::StimulusSystem
