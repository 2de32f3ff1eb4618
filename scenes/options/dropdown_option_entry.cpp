/*
 * Connects an option entry to its dropdown for as long as the entry lives. Start-up finds the
 * control and subscribes, and destruction removes that subscription through the stored token.
 */
#include "scenes/options/dropdown_option_entry.h"

#include "engine/core/scene_object.h"

namespace Vt::GameSDK::Options {

engine::Routine DropdownOptionEntry::awakeEx() {
  co_yield AOptionEntry::awakeEx();
  dropdown = sceneObject().getComponentInChildren<engine::ui::Dropdown>(true);
  // The lambda captures this, so it must be removed before the entry goes; without a dropdown
  // nothing is subscribed.
  if (engine::ui::Dropdown* d = dropdown.get()) token_ = d->valueChanged.add([this](int i) { onSelection(i); });
}

void DropdownOptionEntry::onDestroyEx() {
  if (engine::ui::Dropdown* d = dropdown.get()) d->valueChanged.remove(token_);
  AOptionEntry::onDestroyEx();
}

}  // namespace Vt::GameSDK::Options
