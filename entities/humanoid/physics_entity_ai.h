// The hostile humanoids: zombies and enemy humans. Their steering towards a target comes with
// their stimulus and melee agents; the kinds exist here so that counters and the state-machine
// services can tell them apart.
#pragma once
#include "entities/humanoid/humanoid_death_statistics.h"
#include "entities/humanoid/physics_entity_humanoid.h"

namespace Morn::Entities::Humanoid {

class PhysicsEntity_AI : public PhysicsEntity_Humanoid {
  ENGINE_TYPE(PhysicsEntity_AI, "Morn.Entities.Humanoid.PhysicsEntity_AI", PhysicsEntity_Humanoid)

 public:
  // Until a stimulus agent gives it a target, an AI humanoid stands where it is.
  [[nodiscard]] bool moving() const override { return false; }
  [[nodiscard]] float steeringTargetX() const override {
    const engine::RigidBody2D* body = movedBody();
    return body ? body->position().x : transform().position().x;
  }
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
