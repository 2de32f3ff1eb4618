// A character list entry's controller selection follows the selected character: when the
// selected character becomes the entry's, the entry's selectable becomes the controller
// selection. An entry whose character is not selected changes nothing.
#pragma once
#include "input/selectables/select_remap_selectable_on_binding_match.h"
#include "tactics/characters/character.h"

namespace Morn::Tactics {

class SelectRemapSelectableOnWhenCharacterSelected
    : public Vt::GameSDK::PlayerInput::Remap::SelectRemapSelectableOnBindingMatch<const Character*> {
  ENGINE_TYPE(SelectRemapSelectableOnWhenCharacterSelected, "Morn.Tactics.SelectRemapSelectableOnWhenCharacterSelected",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  SelectRemapSelectableOnWhenCharacterSelected() = default;
  SelectRemapSelectableOnWhenCharacterSelected(const SelectRemapSelectableOnWhenCharacterSelected& o)
      : SelectRemapSelectableOnBindingMatch(o) {}

  // Set while it changes the selection, so the change it causes does not come back to it.
  bool changing = false;

 protected:
  void onServiceChanged() override;
};

}  // namespace Morn::Tactics
