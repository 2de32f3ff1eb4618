// The decision-slot controls of the tactic screen: pick a slot, save an action into the selected
// slot (a throw or shot keeps the slot selected for aiming), remove its decision, and select the
// best-fitting slot whenever the selected survivor or waypoint changes.
#pragma once
#include <string>

#include "framework/ui/buttons/set_binding_data_button.h"
#include "framework/ui/buttons/vt_button.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace Morn::Tactics {

// Adds nothing of its own: the base template, fixed to slot pointers, supplies the behaviour.
class SelectDecisionSlotButton : public Vt::Essentials::SetBindingDataButton<WaypointDecisionSlot*> {
  ENGINE_TYPE(SelectDecisionSlotButton, "Morn.Tactics.SelectDecisionSlotButton",
              Vt::Essentials::SetBindingDataButton<WaypointDecisionSlot*>)
};

// Source is the selected slot and Source2 the action to save. A click needs both to be bound and
// non-null and a handler to exist; otherwise the selection stays as it is.
class SaveDecisionAndDeselectSlotButton
    : public Vt::Essentials::VtButton<Vt::Essentials::RootBinding<WaypointDecisionSlot*>, ActionBinding> {
  ENGINE_TYPE(SaveDecisionAndDeselectSlotButton, "Morn.Tactics.SaveDecisionAndDeselectSlotButton",
              Vt::Essentials::VtButton<Vt::Essentials::RootBinding<WaypointDecisionSlot*>, ActionBinding>)

 public:
  // Lets code run the protected click handler directly.
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// Unlike saving, a successful removal clears the selection whatever action the slot held.
class RemoveDecisionAndDeselectSlotButton
    : public Vt::Essentials::VtButton<Vt::Essentials::RootBinding<WaypointDecisionSlot*>> {
  ENGINE_TYPE(RemoveDecisionAndDeselectSlotButton, "Morn.Tactics.RemoveDecisionAndDeselectSlotButton",
              Vt::Essentials::VtButton<Vt::Essentials::RootBinding<WaypointDecisionSlot*>>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// Needs a bound, non-null character and waypoint to pick a slot; otherwise it sets the selection
// to null.
class CharacterWaypointSlotAutoSelector : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CharacterWaypointSlotAutoSelector, "Morn.Tactics.CharacterWaypointSlotAutoSelector",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  CharacterWaypointSlotAutoSelector() = default;
  // Copies only the three names. The binding pointers stay null until the copy's own awakeEx looks
  // them up.
  CharacterWaypointSlotAutoSelector(const CharacterWaypointSlotAutoSelector& o)
      : InitializationBehaviour<>(o),
        characterBindingName(o.characterBindingName),
        waypointBindingName(o.waypointBindingName),
        selectedDecisionSlotBindingName(o.selectedDecisionSlotBindingName) {}

  // The names are read in awakeEx, so a change made after that does not redirect the bindings.
  std::string characterBindingName;
  std::string waypointBindingName;
  std::string selectedDecisionSlotBindingName;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  // These two are inputs: a null or unbound one counts as nothing selected.
  Vt::Essentials::IBindingOf<const Character*>* characterBinding = nullptr;
  Vt::Essentials::IBindingOf<WaypointRef>* waypointBinding = nullptr;
  // The output. While it is null the selector does nothing at all.
  Vt::Essentials::RootBinding<WaypointDecisionSlot*>* selectedDecisionSlotBinding = nullptr;
};

}  // namespace Morn::Tactics
