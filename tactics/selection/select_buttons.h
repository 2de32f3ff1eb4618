// Buttons of the tactic screen's lists: a character entry or a waypoint marker copies its own
// datum into the selection (or, with `unsetBySelf`, clears the selection it already holds).
#pragma once
#include "framework/ui/buttons/set_binding_data_button.h"
#include "tactics/characters/character.h"
#include "tactics/selection/waypoint_root_binding.h"

namespace Morn::Tactics {

class SelectCharacterButton : public Vt::Essentials::SetBindingDataButton<const Character*> {
  ENGINE_TYPE(SelectCharacterButton, "Morn.Tactics.SelectCharacterButton",
              Vt::Essentials::SetBindingDataButton<const Character*>)
};

class SelectWaypointButton : public Vt::Essentials::SetBindingDataButton<WaypointRef> {
  ENGINE_TYPE(SelectWaypointButton, "Morn.Tactics.SelectWaypointButton", Vt::Essentials::SetBindingDataButton<WaypointRef>)
};

}  // namespace Morn::Tactics
