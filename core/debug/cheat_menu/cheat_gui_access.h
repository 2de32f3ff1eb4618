// Reaching the cheat menu instance without its GUI headers (for UI components whose own
// headers pull in the retained UI's text types).
#pragma once
#include <optional>

namespace Vt::Essentials::CheatGui {

// Enables or disables the menu; false when there is no menu (the lookup logs that).
bool setCheatGuiEnabled(bool enabled);
// The menu's enabled state; none when there is no menu.
std::optional<bool> cheatGuiEnabled();

}  // namespace Vt::Essentials::CheatGui
