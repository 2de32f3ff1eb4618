// The tactic screen's flow around the decisions: the action choices of the selected slot, the
// selection of the next open decision on entering the tactic state, the resume button that
// returns to the run only once every waiting survivor's next slot is decided, and the marks
// and decorations of slots and options.
#pragma once
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/states/layer_state.h"
#include "framework/states/layer_state_transition.h"
#include "framework/ui/buttons/state_button.h"
#include "framework/ui/visibility/visibility.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace Morn::Tactics {


// The name of an action type as entries are named after it.
[[nodiscard]] std::string waypointActionTypeName(WaypointActionType type);

// One option entry per action the selected slot offers, named after its type (moves with their
// direction), and the remove entry for a decided slot that is not waited for.
class SlotDecisionsListCreator : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SlotDecisionsListCreator, "Morn.Tactics.SlotDecisionsListCreator", Vt::Essentials::InitializationBehaviour<>)

 public:
  struct DecisionPrefabMappingContainer {
    WaypointActionType actionType = WaypointActionType::Move;
    engine::Ref<engine::SceneObject> prefab;
  };

  SlotDecisionsListCreator() = default;
  SlotDecisionsListCreator(const SlotDecisionsListCreator& o)
      : InitializationBehaviour<>(o),
        selectedSlotBindingName(o.selectedSlotBindingName),
        decisionActionPrefabsMapping(o.decisionActionPrefabsMapping),
        deleteSlotDecisionPrefab(o.deleteSlotDecisionPrefab) {}

  std::string selectedSlotBindingName;
  std::vector<DecisionPrefabMappingContainer> decisionActionPrefabsMapping;
  engine::Ref<engine::SceneObject> deleteSlotDecisionPrefab;

  [[nodiscard]] int32_t slotIdx() const { return slotIdx_; }
  void Rebuild();

 protected:
  engine::Routine awakeEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  SlotBinding* selectedSlotBinding = nullptr;
  engine::Ref<DecisionHandler> decisionHandler;
  std::vector<std::pair<WaypointActionType, engine::SceneObject*>> prefabLookup;
  int32_t slotIdx_ = -1;
};

// On entering the tactic state: the survivor and waypoint of the next open decision, else (when
// asked) the first survivor and the first active waypoint of the level.
class CriticalDecisionCharacterAndWaypointSetter : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CriticalDecisionCharacterAndWaypointSetter, "Morn.Tactics.CriticalDecisionCharacterAndWaypointSetter",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  CriticalDecisionCharacterAndWaypointSetter() = default;
  CriticalDecisionCharacterAndWaypointSetter(const CriticalDecisionCharacterAndWaypointSetter& o)
      : InitializationBehaviour<>(o),
        tacticMode(o.tacticMode),
        alwaysSetCharacterAndWaypoint(o.alwaysSetCharacterAndWaypoint),
        selectedCharacterBindingName(o.selectedCharacterBindingName),
        selectedWaypointBindingName(o.selectedWaypointBindingName) {}

  Vt::Essentials::LayerState tacticMode;
  bool alwaysSetCharacterAndWaypoint = true;
  std::string selectedCharacterBindingName;
  std::string selectedWaypointBindingName;

  void Select();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void onLayerStateChanged(const Vt::Essentials::LayerStateTransition& transition);

  Vt::Essentials::RootBinding<const Character*>* selectedCharacterBinding = nullptr;
  Vt::Essentials::RootBinding<WaypointRef>* selectedWaypointBinding = nullptr;
  engine::Ref<Vt::Essentials::StateManager> stateManager;
  engine::Ref<DecisionHandler> decisionHandler;
  bool subscribed_ = false;
};

// Resume: the state button's switch once every open decision is made, else back to the tactic state.
class AllCriticalDecisionsHandeledLayerButton : public Vt::Essentials::StateButton_AdditionalDisabledStates {
  ENGINE_TYPE(AllCriticalDecisionsHandeledLayerButton, "Morn.Tactics.AllCriticalDecisionsHandeledLayerButton",
              Vt::Essentials::StateButton_AdditionalDisabledStates)

 public:
  Vt::Essentials::LayerState tacticState;

 protected:
  engine::Routine awakeEx() override;
  void onClicked() override;

 private:
  engine::Ref<DecisionHandler> decisionHandler;
};

// Shown on an option entry while the selected slot has saved its action.
class SelectedWaypointActionVisibility : public Vt::Essentials::Visibility<ActionBinding, SlotBinding> {
  ENGINE_TYPE(SelectedWaypointActionVisibility, "Morn.Tactics.SelectedWaypointActionVisibility",
              Vt::Essentials::Visibility<ActionBinding, SlotBinding>)

 protected:
  void onServiceChanged() override;
};

// Shown for the listed action types.
class WaypointActionTypeVisibility : public Vt::Essentials::Visibility<ActionBinding> {
  ENGINE_TYPE(WaypointActionTypeVisibility, "Morn.Tactics.WaypointActionTypeVisibility", Vt::Essentials::Visibility<ActionBinding>)

 public:
  std::vector<WaypointActionType> visibleOn;

 protected:
  void onServiceChanged() override;
};

// Shown while the slot has a decision.
class SlotDecisionSavedVisibility : public Vt::Essentials::Visibility<SlotBinding> {
  ENGINE_TYPE(SlotDecisionSavedVisibility, "Morn.Tactics.SlotDecisionSavedVisibility", Vt::Essentials::Visibility<SlotBinding>)

 protected:
  void onServiceChanged() override;
};

// Shown while both bindings hold the same slot (this widget's slot is the selected one).
class SelectedDecisionSlotVisibility : public Vt::Essentials::Visibility<SlotBinding, SlotBinding> {
  ENGINE_TYPE(SelectedDecisionSlotVisibility, "Morn.Tactics.SelectedDecisionSlotVisibility",
              Vt::Essentials::Visibility<SlotBinding, SlotBinding>)

 protected:
  void onServiceChanged() override;
};

// The number shown on a slot: its index + offset (1 to 6); 0 without a slot.
class WaypointDecisionSlotToSlotIndexBinding : public Vt::Essentials::BindingToBinding<WaypointDecisionSlot*, int> {
  ENGINE_TYPE(WaypointDecisionSlotToSlotIndexBinding, "Morn.Tactics.WaypointDecisionSlotToSlotIndexBinding",
              Vt::Essentials::BindingToBinding<WaypointDecisionSlot*, int>)

 public:
  int32_t offset = 1;

 protected:
  int getData(WaypointDecisionSlot* const& slot) override { return slot != nullptr ? slot->slotIdx() + offset : 0; }
};

// Shown on a waypoint for a survivor with any handled, decided or waited-for slot there.
class ShowWaypointSlotsPreviewVisibility
    : public Vt::Essentials::Visibility<Vt::Essentials::IBindingOf<const Character*>, Vt::Essentials::IBindingOf<WaypointRef>,
                                        DecisionHandler> {
  ENGINE_TYPE(ShowWaypointSlotsPreviewVisibility, "Morn.Tactics.ShowWaypointSlotsPreviewVisibility",
              Vt::Essentials::Visibility<Vt::Essentials::IBindingOf<const Character*>, Vt::Essentials::IBindingOf<WaypointRef>,
                                         DecisionHandler>)

 protected:
  void onServiceChanged() override;
};

}  // namespace Morn::Tactics
