// The survivor a decision slot belongs to; none while the slot binding holds nothing.
#pragma once
#include "framework/bindings/binding_to_binding.h"
#include "tactics/characters/character.h"
#include "tactics/decisions/waypoint_decision_slot.h"

namespace Morn::Tactics {

class DecisionSlotToCharacterBinding
    : public Vt::Essentials::BindingToBinding<WaypointDecisionSlot*, const Character*> {
  ENGINE_TYPE(DecisionSlotToCharacterBinding, "Morn.Tactics.DecisionSlotToCharacterBinding",
              Vt::Essentials::BindingToBinding<WaypointDecisionSlot*, const Character*>)

 public:
  using BindingToBinding::getData;
  const Character* getData(WaypointDecisionSlot* const& slot) override {
    return slot != nullptr ? slot->correspondingCharacter() : nullptr;
  }
};

}  // namespace Morn::Tactics
