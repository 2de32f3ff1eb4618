// The instant move at a waypoint: turn left or right and walk on, or go up or down through
// a portal.
#pragma once
#include "engine/core/scene_object.h"
#include "entities/directions/direction.h"
#include "entities/portals/portal.h"
#include "tactics/actions/waypoint_action.h"
#include "tactics/actions/waypoint_portal.h"

namespace Morn::Tactics {

class WaypointActionDirection : public AWaypointAction {
  ENGINE_TYPE(WaypointActionDirection, "Morn.TacticalMode.WaypointActionDirection", AWaypointAction)

 public:
  static void registerSceneMembers();

  WaypointActionDirection() = default;
  WaypointActionDirection(const WaypointActionDirection& o)
      : AWaypointAction(o),
        direction(o.direction),
        portal(o.portal),
        portalComponent(o.portalComponent),
        leftArrow(o.leftArrow),
        rightArrow(o.rightArrow),
        upArrow(o.upArrow),
        downArrow(o.downArrow) {}

  [[nodiscard]] Directions::Direction getDirection() const { return direction; }

  [[nodiscard]] ActionMetaType metaType() const override { return ActionMetaType::None; }
  void perform(const Character& character, Protagonist& entity, const DecisionData& decisionData) override;
  // Without a portal always; with one, when the portal can be used in this action's direction.
  [[nodiscard]] bool canPerform(const Character& character) const override;
  // A used-up portal has no uses left (not a lack of ammunition).
  [[nodiscard]] DecisionValidity unavailableReason() const override { return DecisionValidity::NoUsesLeft; }

  Directions::Direction direction = Directions::Direction::Left;
  // Optional; needed for Up and Down. Either a portal given in code or the level's portal
  // component (the scene file's reference); the first wins.
  IWaypointPortal* portal = nullptr;
  engine::Ref<Entities::Portals::Portal> portalComponent;
  [[nodiscard]] IWaypointPortal* usedPortal() const;
  engine::Ref<engine::SceneObject> leftArrow, rightArrow, upArrow, downArrow;

 protected:
  void onEnable() override;

 private:
  // The level's portal seen through what the move needs of it.
  struct ComponentPortal final : IWaypointPortal {
    const WaypointActionDirection* owner = nullptr;
    bool canBeUsed(Directions::Direction direction) const override;
    void usePortal(Entities::Humanoid::PhysicsEntity_Protagonist& survivor, Directions::Direction direction) override;
  };
  ComponentPortal componentPortal_{};
};

}  // namespace Morn::Tactics
