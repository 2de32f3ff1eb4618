// The slot row of the selected survivor at the selected waypoint: decided slots grouped until a
// move ends the group or an undecided slot follows; undecided slots in groups of their own
// (empty unless every slot gets a widget, left out when nothing is decided and nobody waits
// for them); the extra slot's own container while the survivor waits for it.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tactics/widgets/selected_decision_slot_to_slot_rect_position_binding.h"

namespace Morn::Tactics {

class CharacterDecisionsSlotsListCreator : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CharacterDecisionsSlotsListCreator, "Morn.Tactics.CharacterDecisionsSlotsListCreator",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  CharacterDecisionsSlotsListCreator() = default;
  CharacterDecisionsSlotsListCreator(const CharacterDecisionsSlotsListCreator& o)
      : InitializationBehaviour<>(o),
        actionsParentPrefab(o.actionsParentPrefab),
        actionsParentPrefab_ExtraSlot(o.actionsParentPrefab_ExtraSlot),
        actionGroupPrefab(o.actionGroupPrefab),
        decisionSlotPrefab(o.decisionSlotPrefab),
        decisionPrefabParentName(o.decisionPrefabParentName),
        createAllEmptyPrefabs(o.createAllEmptyPrefabs),
        decisionSlotNamePostfix(o.decisionSlotNamePostfix),
        characterBindingName(o.characterBindingName),
        waypointBindingName(o.waypointBindingName) {}

  engine::Ref<engine::SceneObject> actionsParentPrefab;
  engine::Ref<engine::SceneObject> actionsParentPrefab_ExtraSlot;
  engine::Ref<engine::SceneObject> actionGroupPrefab;
  // Carries a slot root binding.
  engine::Ref<engine::SceneObject> decisionSlotPrefab;
  std::string decisionPrefabParentName = "DecisionParent";
  bool createAllEmptyPrefabs = false;
  std::string decisionSlotNamePostfix;
  std::string characterBindingName;
  std::string waypointBindingName;

  void Recreate();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  engine::SceneObject* create(const engine::Ref<engine::SceneObject>& prefab, engine::Transform& parent);
  void slotWidget(engine::SceneObject& group, WaypointDecisionSlot& slot, const std::string& name);

  Vt::Essentials::IBindingOf<const Character*>* characterBinding = nullptr;
  Vt::Essentials::IBindingOf<WaypointRef>* waypointBinding = nullptr;
  engine::Ref<DecisionHandler> decisionHandler;
  // Optional: told where each slot widget of the row is.
  SelectedDecisionSlotToSlotRectPositionBinding* slotsRegistry = nullptr;
};

}  // namespace Morn::Tactics
