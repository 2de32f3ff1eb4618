// The instant move at a waypoint: turn left or right and walk on, or go up or down through
// a portal.
#pragma once
#include "engine/core/scene_object.h"
#include "entities/directions/direction.h"
#include "tactics/actions/waypoint_action.h"
#include "tactics/actions/waypoint_portal.h"

namespace Morn::Tactics {

class WaypointActionDirection : public AWaypointAction {
  ENGINE_TYPE(WaypointActionDirection, "Morn.Tactics.WaypointActionDirection", AWaypointAction)

 public:
  static void registerSceneMembers();

  WaypointActionDirection() = default;
  WaypointActionDirection(const WaypointActionDirection& o)
      : AWaypointAction(o),
        direction(o.direction),
        portal(o.portal),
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
  // Optional; needed for Up and Down.
  IWaypointPortal* portal = nullptr;
  engine::Ref<engine::SceneObject> leftArrow, rightArrow, upArrow, downArrow;

 protected:
  void onEnable() override;
};

}  // namespace Morn::Tactics
