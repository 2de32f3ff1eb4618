/*
 * Turns a button click into an enable call for debug builds and a disable call for others.
 */
#include "core/debug/cheat_menu/cheat_gui_button.h"

#include "core/app/config_essentials.h"
#include "core/debug/cheat_menu/cheat_gui_access.h"

namespace Vt::Essentials::CheatGui {

void CheatGuiButton::onClicked() {
  (void)setCheatGuiEnabled(Config_Essentials::debugBuild());
}

}  // namespace Vt::Essentials::CheatGui
