// Once per step before physics: every humanoid that walks but does not advance looks ahead
// with the shared sensor and jumps, climbs or crouches when the gap in front allows it.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "entities/humanoid/gaps/gap_agent.h"
#include "entities/humanoid/gaps/obstacle_gap_sensor.h"
#include "entities/registry/physics_components_handler.h"

namespace Morn::Entities::Humanoid {

class GapAgentHandler : public APhysicsComponentsHandler<GapAgentHandler, GapAgent> {
  ENGINE_TYPE(GapAgentHandler, "Morn.Entities.Humanoid.GapAgentHandler", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<GapAgentHandler>& t);

  GapAgentHandler();
  GapAgentHandler(const GapAgentHandler& o);

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::GapDetectionAgents);
  }
  Action beforePhysics2D() const override { return handle_; }

  void Register(GapAgent* agent) override;
  void Unregister(GapAgent* agent) override;
  void handle();
  void handleAgent(GapAgent& agent);

  [[nodiscard]] const std::vector<GapAgent*>& gapAgents() const { return gapAgents_; }

  engine::Ref<ObstacleGapSensor> obstacleGapSensor;

 protected:
  void onEnableEx() override;

 private:
  std::vector<GapAgent*> gapAgents_;
  Action handle_;
};

}  // namespace Morn::Entities::Humanoid
