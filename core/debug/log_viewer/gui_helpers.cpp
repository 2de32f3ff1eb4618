/*
 * Converts debug touches for drawing and scrolling, using the touch's own values and no kept
 * state.
 */
#include "core/debug/log_viewer/gui_helpers.h"

#include <cmath>

namespace Vt::Essentials {

engine::Vec2 GUIHelpers::getGUIPosition(const DebugTouch& touch, float screenHeight) {
  return {touch.position.x, screenHeight - touch.position.y};
}

engine::Vec2 GUIHelpers::fixedTouchDelta(const DebugTouch& touch, float frameTime) {
  // With frameTime 0.02 and deltaTime 0.04 the movement is halved.
  float factor = frameTime / touch.deltaTime;
  if (factor == 0.0f || !std::isfinite(factor)) factor = 1.0f;
  return {touch.deltaPosition.x * factor, touch.deltaPosition.y * factor};
}

}  // namespace Vt::Essentials
