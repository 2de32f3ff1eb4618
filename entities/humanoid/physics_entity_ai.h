// The hostile humanoids: zombies and enemy humans. They steer towards what their stimulus
// agent perceives and stand still without a target; the kinds exist here so that counters and
// the state-machine services can tell them apart.
#pragma once
#include "entities/humanoid/ai_stimulus_steering.h"
#include "entities/humanoid/humanoid_death_statistics.h"
#include "entities/humanoid/physics_entity_humanoid.h"

namespace Morn::Entities::Humanoid {

class PhysicsEntity_AI : public PhysicsEntity_Humanoid {
  ENGINE_TYPE(PhysicsEntity_AI, "Morn.Entities.Humanoid.PhysicsEntity_AI", PhysicsEntity_Humanoid)

 public:
  PhysicsEntity_AI() = default;
  PhysicsEntity_AI(const PhysicsEntity_AI& o) : PhysicsEntity_Humanoid(o), stimulusAgent(o.stimulusAgent) {}

  // Grounded (unless configured otherwise), with a target, and farther from the steering
  // target than the agent's stopping distance.
  [[nodiscard]] bool moving() const override;
  // The target's last in-reach x, overshot by the agent's oversteer distance in the facing
  // direction; the own bottom body's x without a target.
  [[nodiscard]] float steeringTargetX() const override;

  // Set by the perception layer when the humanoid's agent is wired; none: it never moves.
  IAIStimulusSteering* stimulusAgent = nullptr;

 protected:
  [[nodiscard]] float bottomBodyX() const;
};

class PhysicsEntity_AI_Human : public PhysicsEntity_AI {
  ENGINE_TYPE(PhysicsEntity_AI_Human, "Morn.Entities.Humanoid.PhysicsEntity_AI_Human", PhysicsEntity_AI)

 protected:
  void physicsEntity_Humanoid_StateChanged(HumanoidState fromState, HumanoidState toState) override {
    if (becameSevered(fromState, toState))
      if (auto* s = IHumanoidDeathStatistics::installed()) s->addEnemyKillHuman();
  }
};

class PhysicsEntity_AI_Zombie : public PhysicsEntity_AI {
  ENGINE_TYPE(PhysicsEntity_AI_Zombie, "Morn.Entities.Humanoid.PhysicsEntity_AI_Zombie", PhysicsEntity_AI)

 protected:
  void physicsEntity_Humanoid_StateChanged(HumanoidState fromState, HumanoidState toState) override {
    if (becameSevered(fromState, toState))
      if (auto* s = IHumanoidDeathStatistics::installed()) s->addEnemyKillZombie();
  }
};

}  // namespace Morn::Entities::Humanoid
