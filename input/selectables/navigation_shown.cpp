/*
 * Combines the last pointer type with a memory of key use, because keyboard and mouse both count
 * as MOUSE.
 */
#include "input/selectables/navigation_shown.h"

#include "engine/actions/action_input.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::GameSDK::PlayerInput::Remap {

void NavigationShown::update() {
  const engine::actions::ActionInput& input = engine::actions::ActionInput::current();
  if (input.keyboardAnyButtonHeld()) keyboardLast_ = true;
  // Runs after the key test, so the mouse or a pad button wins within the same frame.
  if (input.mouseAnyButtonHeld() || input.mouseAnyAxisChanged() || input.joystickAnyButtonHeld()) keyboardLast_ = false;
  const PointerType type = PointerTypeManager::LastPointerType();
  shown_ = type == PointerType::CONTROLLER || (type == PointerType::MOUSE && keyboardLast_);
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
