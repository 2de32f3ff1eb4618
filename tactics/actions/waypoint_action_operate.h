// A timed interaction that operates a device at the waypoint: counts its uses, spawns an
// optional effect and fires a scene event at its effect step.
#pragma once
#include <string>

#include "engine/core/scene_object.h"
#include "tactics/actions/waypoint_action_interactable.h"

namespace Morn::Tactics {

class WaypointActionInteractable_Operate : public AWaypointActionInteractable {
  ENGINE_TYPE(WaypointActionInteractable_Operate, "Morn.TacticalMode.WaypointActionInteractable_Operate",
              AWaypointActionInteractable)

 public:
  static void reflect(engine::TypeBuilder<WaypointActionInteractable_Operate>& t);
  static void registerSceneMembers();

  WaypointActionInteractable_Operate() { _actionType = WaypointActionType::Operate; }
  WaypointActionInteractable_Operate(const WaypointActionInteractable_Operate& o)
      : AWaypointActionInteractable(o), interactionCount(o.interactionCount), eventId(o.eventId), effectPrefab(o.effectPrefab) {}

  // Uses allowed; -1 is unlimited.
  int32_t interactionCount = -1;
  // Uses so far in this run (recorded by snapshots).
  int32_t usedCounter = 0;
  std::string eventId;
  engine::Ref<engine::SceneObject> effectPrefab;

  [[nodiscard]] ActionMetaType metaType() const override { return ActionMetaType::None; }
  [[nodiscard]] DecisionValidity unavailableReason() const override { return DecisionValidity::NoUsesLeft; }

 protected:
  [[nodiscard]] bool _canPerform(const Character& character) const override;
  // A use counts when the interaction starts.
  void _preparePerform(Interactor& interactor) override;
  void performInteraction(Interactor& interactor) override;
};

}  // namespace Morn::Tactics
