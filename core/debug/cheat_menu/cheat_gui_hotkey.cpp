/*
 * Toggles the debug menu by reading its enabled state and setting the opposite.
 */
#include "core/debug/cheat_menu/cheat_gui_hotkey.h"

#include "core/debug/cheat_menu/cheat_gui_access.h"
#include "engine/base/log.h"
#include "engine/input/input_devices.h"

namespace Vt::Essentials::CheatGui {

void CheatGuiHotkey::onFrame() {
  const engine::Keyboard& k = engine::InputDevices::current().keyboard();
  // F12 counts on its press while either Ctrl is held; testing both as presses would demand the
  // same frame.
  if (!k.pressed(engine::Key::F12) || !(k.held(engine::Key::LeftControl) || k.held(engine::Key::RightControl))) return;
  const std::optional<bool> open = cheatGuiEnabled();
  if (!open) return;
  (void)setCheatGuiEnabled(!*open);
  engine::Log::info(*open ? "[CheatGui] closed" : "[CheatGui] opened");
}

}  // namespace Vt::Essentials::CheatGui
