// A rule that rewrites the construction cursor's screen position (clamping, offsets for a
// finger, holding it still); the cursor applies the active ones in descending priority.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"

namespace Vt::GameSDK::Cursor {

class ICursorPositionManipulator {
 public:
  virtual ~ICursorPositionManipulator() = default;
  // True when it changed the position (then `manipulated` holds the new one).
  virtual bool Perform(engine::Vec2 cursorPosition_SS, engine::Vec2& cursorPosition_SS_Manipulated) = 0;
  [[nodiscard]] virtual bool Active() = 0;
  [[nodiscard]] virtual std::int32_t Priority() const = 0;
  // A hold keeps the cursor in place while active: input then moves neither the published
  // nor the raw position, so nothing has built up to jump to once the hold lets go.
  [[nodiscard]] virtual bool Holds() const { return false; }
};

}  // namespace Vt::GameSDK::Cursor
