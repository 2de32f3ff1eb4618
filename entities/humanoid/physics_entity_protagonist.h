// The player's survivors: they always walk on in the direction they face, stop inside wait
// areas, take part in waypoint actions and travel through portals.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "entities/base/physics_entity_interfaces.h"
#include "entities/directions/direction.h"
#include "entities/humanoid/humanoid_death_statistics.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/portals/portal.h"

namespace Morn::Entities::Humanoid {

class PhysicsEntity_Protagonist : public PhysicsEntity_Humanoid, public IPortalUseableEntity {
  ENGINE_TYPE(PhysicsEntity_Protagonist, "Morn.Entities.Humanoid.PhysicsEntity_Protagonist", PhysicsEntity_Humanoid)

 public:
  static constexpr float kWalkAheadDistance = 10.0f;
  static constexpr float kWaypointSpeedFactor = 1.1f;

  static void reflect(engine::TypeBuilder<PhysicsEntity_Protagonist>& t);

  PhysicsEntity_Protagonist() = default;
  PhysicsEntity_Protagonist(const PhysicsEntity_Protagonist& o) : PhysicsEntity_Humanoid(o) {}

  // Grounded (unless configured otherwise) and not held by a wait area.
  [[nodiscard]] bool moving() const override;
  // A point ahead of the upright body's bottom, in the facing direction.
  [[nodiscard]] float steeringTargetX() const override;
  [[nodiscard]] Directions::Direction lookDirection() const override { return PhysicsEntity_Humanoid::lookDirection(); }
  [[nodiscard]] float visualPositionZ() const override { return PhysicsEntity_Humanoid::visualPositionZ(); }

  // --- waypoints ---
  // Grounded, upright and not faster than a little over the walking limit.
  [[nodiscard]] bool canTriggerWaypoint() const override;
  // Stops the upright body dead, then begins the action.
  void performWaypointAction() override;
  void finishedWaypointAction() override { fire(TransitionEvent::Done); }
  void setAimDirection(engine::Vec2 direction) override { aimDirection_ = direction; }
  [[nodiscard]] engine::Vec2 aimDirection() const { return aimDirection_; }
  // The current body stands still.
  void stop() override;
  // Places the upright body's bottom at the position.
  void setPosition(engine::Vec2 position) override;

  // --- named events for the survivor's visual ---
  void handleEvent(Directions::Direction dir, const std::string& eventName) override { OnEvent(dir, eventName); }
  [[nodiscard]] engine::Event<Directions::Direction, std::string>& onEvent() override { return OnEvent; }
  engine::Event<Directions::Direction, std::string> OnEvent;

  // --- portals ---
  void enterPortal(Portals::Portal* portal, Directions::Direction entryDirection) override;
  void exitPortal(Portals::Portal* portal) override;
  [[nodiscard]] Portals::Portal* currentPortal() const override { return portal_.get(); }
  [[nodiscard]] Directions::Direction portalEntryDirection() const override { return entryDirection_; }
  [[nodiscard]] float portalValue() const override { return portalValue_; }
  void setPortalValue(float value) override { portalValue_ = value; }

 protected:
  void physicsEntity_Humanoid_StateChanged(HumanoidState fromState, HumanoidState toState) override {
    if (becameSevered(fromState, toState))
      if (auto* s = IHumanoidDeathStatistics::installed()) s->addProtagonistDeath();
  }

 private:
  engine::Vec2 aimDirection_{1.0f, 0.0f};
  float portalValue_ = 0.0f;
  engine::Ref<Portals::Portal> portal_;
  Directions::Direction entryDirection_ = Directions::Direction::Up;
};

}  // namespace Morn::Entities::Humanoid
