/*
 * Sets visibility from cheatGuiEnabled() on each frame and keeps the last state while that has no
 * value.
 */
#include "core/debug/cheat_menu/is_cheat_gui_active_visibility.h"

#include "core/debug/cheat_menu/cheat_gui_access.h"

namespace Vt::Essentials::CheatGui {

void IsCheatGuiActiveVisibility::onFrame() {
  if (auto open = cheatGuiEnabled()) setVisible(*open);
}

}  // namespace Vt::Essentials::CheatGui
