/*
 * Sets visibility by comparing the configured pointer type with the current one when a service
 * changes, and offers a static test of the pen key.
 */
#include "input/pointer/pointer_type_visibility.h"

#include "engine/input/input_devices.h"

namespace Vt::GameSDK::PlayerInput {

void PointerTypeVisibility::reflect(engine::TypeBuilder<PointerTypeVisibility>& t) {
  t.field("pointerType", &PointerTypeVisibility::pointerType);
}

engine::Routine PointerTypeVisibility::awakeEx() {
  co_yield WaitAll{Visibility<>::awakeEx(), getService(pointerTypeManager, {}, false, true, true)};
}

void PointerTypeVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  // Reads the static type, so this works even while the manager reference is empty.
  setVisible(pointerType == PointerTypeManager::LastPointerType());
}

bool DeviceInput::IsUsingPen() { return engine::InputDevices::current().keyboard().held(engine::Key::Delete); }

}  // namespace Vt::GameSDK::PlayerInput
