/*
 * Adds the cheat menu and the debug tool components to the engine's type registry in one call. The
 * window type goes through a function declared by hand below, while the other types are added
 * directly from their headers. The tag that marks listed objects is created along the way, so it
 * exists once this has run.
 */
#include "core/debug/cheat_menu/cheat_gui_registration.h"

#include "core/debug/cheat_menu/cheat_gui_button.h"
#include "core/debug/cheat_menu/cheat_gui_hotkey.h"
#include "core/debug/cheat_menu/is_cheat_gui_active_visibility.h"
#include "core/debug/tools/cheat_gui_handle_canvas_group.h"
#include "core/debug/tools/cheat_log_collider_info.h"
#include "core/debug/tools/debug_log_rb_rotation.h"
#include "core/debug/tools/screenshooter.h"
#include "core/debug/tools/system_info_in_cheat_gui.h"
#include "core/debug/tools/test_handler.h"
#include "core/debug/tools/test_handler_controls.h"
#include "core/debug/tools/test_walker_behaviour.h"
#include "engine/core/tags_layers.h"
#include "engine/core/type_registry.h"

namespace Vt::Essentials::CheatGui {

void registerCheatGuiWindow(engine::TypeRegistry& registry);  // in cheat_gui.cpp

void registerCheatMenuTypes(engine::TypeRegistry& registry) {
  registerCheatGuiWindow(registry);
  registry.add<CheatGuiButton>();
  registry.add<CheatGuiHotkey>();
  // Added only if absent, so a tag that is already defined is kept and not added a second time.
  if (!engine::Tags::exists(CheatGuiHotkey::kCheatableTag)) engine::Tags::add(CheatGuiHotkey::kCheatableTag);
  registry.add<IsCheatGuiActiveVisibility>();
  registry.add<SystemInfoInCheatGUI>();
  registry.add<CheatLogColliderInfo>();
  registry.add<DebugLogRbRotation>();
  registry.add<TestHandler>();
  registry.add<TestWalkerBehaviour>();
  registry.add<TestCountText>();
  registry.add<StartTestButton>();
  registry.add<TestModeCountButton>();
  registry.add<TestModeToggle>();
  registry.add<Screenshooter>();
  registry.add<CheatGUIHandleCanvasGroup>();
}

}  // namespace Vt::Essentials::CheatGui
