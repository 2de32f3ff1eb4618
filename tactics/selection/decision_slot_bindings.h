// Bindings of the tactic screen over decision slots and waypoint actions: the selected slot,
// the slot's chosen action, a list entry's action, and the narrowing of an action down to a
// timed, a throw or a shoot action (none when it is not one).
#pragma once
#include <string>

#include "framework/bindings/binding_to_binding.h"
#include "framework/bindings/root_binding.h"
#include "tactics/actions/waypoint_action.h"
#include "tactics/characters/character.h"
#include "tactics/actions/waypoint_action_interactable.h"
#include "tactics/actions/waypoint_action_shoot.h"
#include "tactics/actions/waypoint_action_throw.h"
#include "tactics/decisions/waypoint_decision_slot.h"
#include "tactics/selection/waypoint_root_binding.h"

namespace Morn::Tactics {

using SlotBinding = Vt::Essentials::IBindingOf<WaypointDecisionSlot*>;
using ActionBinding = Vt::Essentials::IBindingOf<AWaypointAction*>;

// A slot set from code.
class DecisionSlotRootBinding : public Vt::Essentials::RootBinding<WaypointDecisionSlot*> {
  ENGINE_TYPE(DecisionSlotRootBinding, "Morn.Tactics.DecisionSlotRootBinding", Vt::Essentials::RootBinding<WaypointDecisionSlot*>)
};

// The selected slot that also selects the slot's survivor and waypoint.
class DecisionSlotRootBinding_Extended : public DecisionSlotRootBinding {
  ENGINE_TYPE(DecisionSlotRootBinding_Extended, "Morn.Tactics.DecisionSlotRootBinding_Extended", DecisionSlotRootBinding)

 public:
  DecisionSlotRootBinding_Extended() = default;
  DecisionSlotRootBinding_Extended(const DecisionSlotRootBinding_Extended& o)
      : DecisionSlotRootBinding(o),
        selectedCharacterBindingName(o.selectedCharacterBindingName),
        selectedWaypointBindingName(o.selectedWaypointBindingName) {}

  std::string selectedCharacterBindingName;
  std::string selectedWaypointBindingName;

  // A slot first selects its survivor and waypoint (at once), then itself.
  void SetImmediateUpdateCharacterAndWaypointBinding(WaypointDecisionSlot* slot);

 protected:
  engine::Routine awakeEx() override;

 private:
  Vt::Essentials::RootBinding<const Character*>* selectedCharacterBinding = nullptr;
  Vt::Essentials::RootBinding<WaypointRef>* selectedWaypointBinding = nullptr;
};

// An option entry's action.
class WaypointActionRootBinding : public Vt::Essentials::RootBinding<AWaypointAction*> {
  ENGINE_TYPE(WaypointActionRootBinding, "Morn.Tactics.WaypointActionRootBinding", Vt::Essentials::RootBinding<AWaypointAction*>)
};

class DecisionSlotToWaypointActionBinding
    : public Vt::Essentials::BindingToBinding<WaypointDecisionSlot*, AWaypointAction*> {
  ENGINE_TYPE(DecisionSlotToWaypointActionBinding, "Morn.Tactics.DecisionSlotToWaypointActionBinding",
              Vt::Essentials::BindingToBinding<WaypointDecisionSlot*, AWaypointAction*>)

 protected:
  AWaypointAction* getData(WaypointDecisionSlot* const& slot) override {
    return slot != nullptr ? slot->selectedAction() : nullptr;
  }
};

template <class TFrom, class TTo>
class NarrowingBinding : public Vt::Essentials::BindingToBinding<TFrom*, TTo*> {
 protected:
  TTo* getData(TFrom* const& from) override { return dynamic_cast<TTo*>(from); }
};

class WaypointActionToWaypointActionInteractableBinding : public NarrowingBinding<AWaypointAction, AWaypointActionInteractable> {
  ENGINE_TYPE(WaypointActionToWaypointActionInteractableBinding,
              "Morn.Tactics.WaypointActionToWaypointActionInteractableBinding",
              Vt::Essentials::BindingToBinding<AWaypointAction*, AWaypointActionInteractable*>)
};

class WaypointActionInteractableToShootActionBinding
    : public NarrowingBinding<AWaypointActionInteractable, WaypointActionInteractable_Shoot> {
  ENGINE_TYPE(WaypointActionInteractableToShootActionBinding, "Morn.Tactics.WaypointActionInteractableToShootActionBinding",
              Vt::Essentials::BindingToBinding<AWaypointActionInteractable*, WaypointActionInteractable_Shoot*>)
};

class WaypointActionInteractableToThrowActionBinding
    : public NarrowingBinding<AWaypointActionInteractable, WaypointActionInteractable_Throw> {
  ENGINE_TYPE(WaypointActionInteractableToThrowActionBinding, "Morn.Tactics.WaypointActionInteractableToThrowActionBinding",
              Vt::Essentials::BindingToBinding<AWaypointActionInteractable*, WaypointActionInteractable_Throw*>)
};

}  // namespace Morn::Tactics
