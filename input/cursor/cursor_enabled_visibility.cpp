/*
 * Sets visibility by whether the last pointer type is listed in visibleOn, testing again on each
 * service change; an empty list therefore hides it for every type.
 */
#include "input/cursor/cursor_enabled_visibility.h"

#include <algorithm>

namespace Vt::GameSDK::Cursor {

engine::Routine CursorEnabledVisibility::awakeEx() {
  // A change dependency: every pointer-type switch refreshes the visibility.
  co_yield WaitAll{Visibility<>::awakeEx(), getService(pointerTypeManager_, {}, false, true, true)};
}

void CursorEnabledVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  const PointerType now = PlayerInput::PointerTypeManager::LastPointerType();
  setVisible(std::find(visibleOn.begin(), visibleOn.end(), now) != visibleOn.end());
}

}  // namespace Vt::GameSDK::Cursor
