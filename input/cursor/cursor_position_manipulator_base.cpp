/*
 * Keeps component manipulators registered with the cursor while they are enabled, and implements
 * the clamp to the screen rectangle. awakeEx looks up the cursor that the enable and disable steps
 * use; when the reference is empty, both do nothing.
 */
#include "input/cursor/cursor_position_manipulator_base.h"

#include <algorithm>

#include "engine/platform/screen.h"

namespace Vt::GameSDK::Cursor {

void ACursorPositionManipulator::reflect(engine::TypeBuilder<ACursorPositionManipulator>& t) {
  t.field("_priority", &ACursorPositionManipulator::_priority);
}

engine::Routine ACursorPositionManipulator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(stateManager, {}, false, true, false),
                   getService(cursorPosition, {}, false, true, false)};
}

void ACursorPositionManipulator::onEnableEx() {
  if (CursorPosition* c = cursorPosition.get()) c->RegisterPositionManipulator(this);
}

void ACursorPositionManipulator::onDisableEx() {
  if (CursorPosition* c = cursorPosition.get()) c->UnRegisterPositionManipulator(this);
}

bool CursorPositionManipulator_ClampToScreen::Perform(engine::Vec2 p, engine::Vec2& out) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // On a 1920 x 1080 screen (1920, 1080) passes unchanged with false, while (-5, 300) becomes (0,
  // 300) with true.
  if (p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) {
    out = p;
    return false;
  }
  out = {std::clamp(p.x, 0.0f, w), std::clamp(p.y, 0.0f, h)};
  return true;
}

}  // namespace Vt::GameSDK::Cursor
