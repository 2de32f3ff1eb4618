/*
 * On each service change, writes the entry's selectable into the root binding if the entry's
 * character is the selected one.
 */
#include "tactics/widgets/select_remap_selectable_on_when_character_selected.h"

namespace Morn::Tactics {

void SelectRemapSelectableOnWhenCharacterSelected::onServiceChanged() {
  SelectRemapSelectableOnBindingMatch::onServiceChanged();
  if (thisBinding == nullptr || selectedBinding == nullptr || selectableRootBinding == nullptr) return;
  if (!thisBinding->isBound() || !selectedBinding->isBound() || changing) return;
  changing = true;
  // Two bindings that are bound to null also compare equal.
  if (thisBinding->data() == selectedBinding->data()) selectableRootBinding->setImmediate(selectable);
  changing = false;
}

}  // namespace Morn::Tactics
