// Once per step before physics: recharges stamina and lets every idle upright fighter begin an
// attack on the humanoid its sensor finds, with a fixed order settling mutual attacks.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "entities/humanoid/melee/melee_agent.h"
#include "entities/humanoid/melee/melee_sensor.h"
#include "entities/registry/physics_components_handler.h"

namespace Morn::Entities::Humanoid {

class MeleeAgentHandler : public APhysicsComponentsHandler<MeleeAgentHandler, MeleeAgent> {
  ENGINE_TYPE(MeleeAgentHandler, "Morn.Entities.Humanoid.MeleeAgentHandler", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<MeleeAgentHandler>& t);

  MeleeAgentHandler();
  MeleeAgentHandler(const MeleeAgentHandler& o);

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::MeleeAgents);
  }
  Action beforePhysics2D() const override { return handle_; }

  void Register(MeleeAgent* agent) override;
  void Unregister(MeleeAgent* agent) override;
  void handle();
  // Stamina recharge of one agent over `deltaTime`.
  static void rechargeStamina(MeleeAgent& agent, float deltaTime);
  // Begins the agent's attack when it may (no target, no attackers, stamina, a target found
  // that is not about to strike back first).
  void checkForAttack(MeleeAgent& agent);

  [[nodiscard]] const std::vector<MeleeAgent*>& meleeAgents() const { return meleeAgents_; }

  engine::Ref<MeleeSensor> meleeSensor;
  bool useMelee = true;

 protected:
  void onEnableEx() override;

 private:
  std::vector<MeleeAgent*> meleeAgents_;
  Action handle_;
};

}  // namespace Morn::Entities::Humanoid
