/*
 * Turns raw device state into one pointer type per frame and reports it to the manager. Detect
 * runs the device tests in a fixed order and onFrame passes its answer on, once initialisation is
 * done and unless the debug switch has suspended it. The tests are static and keep no state, so
 * history lives only in the manager.
 */
#include "input/pointer/pointer_type_setter_remap.h"

#include "core/cheats/cheat_gui_attributes.h"
#include "engine/actions/action_input.h"
#include "engine/input/input_devices.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::InputDevices;
using engine::actions::ActionInput;

void PointerTypeSetter_Remap::reflect(engine::TypeBuilder<PointerTypeSetter_Remap>& t) {
  t.executionOrder(-20);
  t.field("manuallySet", &PointerTypeSetter_Remap::manuallySet);
  t.method("SetToController", &PointerTypeSetter_Remap::SetToController)
      .attr(Vt::Essentials::CheatGui::CheatGuiInvokable(true, true));
}

engine::Routine PointerTypeSetter_Remap::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(pointerTypeManager, {}, false, true, false)};
  engine::InputDevices::current().setSimulateMouseWithTouches(false);
}

// The first press reports CONTROLLER and suspends detection, so the next frame cannot undo it. The
// second reports CONTROLLER again, then lets detection resume.
void PointerTypeSetter_Remap::SetToController() {
  if (pointerTypeManager) pointerTypeManager->setLastPointerType(PointerType::CONTROLLER);
  manuallySet = !manuallySet;
}

void PointerTypeSetter_Remap::DisableTouchMouse() { InputDevices::current().setSimulateMouseWithTouches(false); }

bool PointerTypeSetter_Remap::TouchInput() { return InputDevices::current().touch().count() > 0; }
bool PointerTypeSetter_Remap::KeyboardInput() {
  // The pen's Delete key is no keyboard input: with it held the mouse reads as a pen (touch).
  if (!ActionInput::current().keyboardAnyButtonHeld()) return false;
  const auto& k = InputDevices::current().keyboard();
  // Starts at 1, so the key with value 0 is never tested. The scan is needed because the library's
  // any-key answer does not say whether Delete was the only one.
  for (int i = 1; i < engine::kKeyCount; ++i) {
    const auto key = static_cast<engine::Key>(i);
    if (key != engine::Key::Delete && (k.held(key) || k.pressed(key))) return true;
  }
  return false;
}
bool PointerTypeSetter_Remap::MouseInput() {
  const ActionInput& ai = ActionInput::current();
  return ai.mousePresent() && (ai.mouseAnyButtonHeld() || ai.mouseAnyAxisChanged());
}
bool PointerTypeSetter_Remap::ControllerInput() {
  const ActionInput& ai = ActionInput::current();
  return ai.joystickAnyButtonHeld() || ai.joystickMaxAxisChange() > 0.001f;
}
bool PointerTypeSetter_Remap::UsingPen() { return InputDevices::current().keyboard().held(engine::Key::Delete); }
bool PointerTypeSetter_Remap::StylusSupported() { return InputDevices::current().touch().stylusSupported(); }
namespace {
int countOf(engine::TouchType type) {
  int n = 0;
  for (const auto& t : InputDevices::current().touch().touches()) n += t.type == type ? 1 : 0;
  return n;
}
}  // namespace
int PointerTypeSetter_Remap::StylusTouchCnt() { return countOf(engine::TouchType::Stylus); }
int PointerTypeSetter_Remap::DirectTouchCnt() { return countOf(engine::TouchType::Direct); }
int PointerTypeSetter_Remap::IndirectTouchCnt() { return countOf(engine::TouchType::Indirect); }
bool PointerTypeSetter_Remap::SimulateMouseWithTouches() { return InputDevices::current().simulateMouseWithTouches(); }

// The first match wins. Keys count as MOUSE, so another key held together with Delete gives MOUSE
// before the pen test is reached.
PointerType PointerTypeSetter_Remap::Detect(PointerType current) {
  if (TouchInput()) return PointerType::TOUCH;
  if (KeyboardInput()) return PointerType::MOUSE;
  if (MouseInput()) return UsingPen() ? PointerType::TOUCH : PointerType::MOUSE;
  if (ControllerInput()) return PointerType::CONTROLLER;
  return current;
}

void PointerTypeSetter_Remap::onFrame() {
  if (state() != Vt::Essentials::YieldState::Done || manuallySet || !pointerTypeManager) return;
  // Reports even when nothing was touched. An idle TOUCH is therefore stamped again each frame,
  // and the mouse or keys must stay active for more than half a second before they take over.
  pointerTypeManager->setLastPointerType(Detect(PointerTypeManager::LastPointerType()));
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
