// The player's survivors: they always walk on in the direction they face, stop inside wait
// areas, and take part in waypoint actions.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "entities/directions/direction.h"
#include "entities/humanoid/humanoid_death_statistics.h"
#include "entities/humanoid/physics_entity_humanoid.h"

namespace Morn::Entities::Humanoid {

class PhysicsEntity_Protagonist : public PhysicsEntity_Humanoid {
  ENGINE_TYPE(PhysicsEntity_Protagonist, "Morn.Entities.Humanoid.PhysicsEntity_Protagonist", PhysicsEntity_Humanoid)

 public:
  static constexpr float kWalkAheadDistance = 10.0f;
  static constexpr float kWaypointSpeedFactor = 1.1f;

  PhysicsEntity_Protagonist() = default;
  PhysicsEntity_Protagonist(const PhysicsEntity_Protagonist& o) : PhysicsEntity_Humanoid(o) {}

  // Grounded (unless configured otherwise) and not held by a wait area.
  [[nodiscard]] bool moving() const override;
  // A point ahead of the upright body's bottom, in the facing direction.
  [[nodiscard]] float steeringTargetX() const override;
  // Grounded, upright and not faster than a little over the walking limit.
  [[nodiscard]] bool canTriggerWaypoint() const;
  // Stops the upright body dead, then begins the action.
  void performWaypointAction();
  void finishedWaypointAction() { fire(TransitionEvent::Done); }
  // Named events for the survivor's visual.
  void handleEvent(Directions::Direction dir, const std::string& eventName) { OnEvent(dir, eventName); }
  engine::Event<Directions::Direction, std::string> OnEvent;
  void setAimDirection(engine::Vec2 direction) { aimDirection_ = direction; }
  [[nodiscard]] engine::Vec2 aimDirection() const { return aimDirection_; }

 protected:
  void physicsEntity_Humanoid_StateChanged(HumanoidState fromState, HumanoidState toState) override {
    if (becameSevered(fromState, toState))
      if (auto* s = IHumanoidDeathStatistics::installed()) s->addProtagonistDeath();
  }

 private:
  engine::Vec2 aimDirection_{1.0f, 0.0f};
};

}  // namespace Morn::Entities::Humanoid
