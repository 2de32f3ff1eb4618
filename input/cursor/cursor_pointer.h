// Which pointer drives the construction cursor now (touch, mouse or controller). The pointer
// type manager feeds it; cursor and snapping read it. Mouse until told otherwise.
#pragma once
#include "engine/async/event.h"

namespace Vt::GameSDK::Cursor {

enum class CursorPointer { Touch = 0, Mouse = 1, Controller = 2 };

class CursorPointerSource {
 public:
  [[nodiscard]] static CursorPointer current();
  // Raises `changed` when the value differs.
  static void set(CursorPointer pointer);
  static engine::Event<CursorPointer>& changed();
};

}  // namespace Vt::GameSDK::Cursor
