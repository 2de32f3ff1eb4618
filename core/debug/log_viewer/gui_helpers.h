// Touch conversions of the on-screen debug tools: GUI coordinates (y from the top) and a
// touch's movement corrected for the frame time.
#pragma once
#include "engine/base/math/vec2.h"

namespace Vt::Essentials {

// One finger as the debug tools read it (screen pixels, origin bottom-left).
struct DebugTouch {
  enum class Phase { Began, Moved, Stationary, Ended, Canceled };
  int fingerId = 0;
  engine::Vec2 position;
  engine::Vec2 deltaPosition;  // movement since the last frame
  float deltaTime = 0.0f;      // time since the touch last changed
  Phase phase = Phase::Began;
};

struct GUIHelpers {
  static engine::Vec2 getGUIPosition(const DebugTouch& touch, float screenHeight);
  // deltaPosition scaled by frameTime / touch.deltaTime; a factor of 0, NaN or infinity counts as 1.
  static engine::Vec2 fixedTouchDelta(const DebugTouch& touch, float frameTime);
};

}  // namespace Vt::Essentials
