/*
 * Holds one program-wide pointer kind in a lazily built static and raises an event when a write
 * changes it; the static reset restores Mouse and drops the listeners.
 */
#include "input/cursor/cursor_pointer.h"

#include "engine/base/static_reset.h"

namespace Vt::GameSDK::Cursor {

namespace {
struct State {
  CursorPointer pointer = CursorPointer::Mouse;
  engine::Event<CursorPointer> changed;
};
State& state() {
  static State s;
  static const bool registered = [] {
    engine::StaticReset::add("Vt.GameSDK.Cursor.CursorPointerSource", [] {
      s.pointer = CursorPointer::Mouse;
      s.changed.clear();
    });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

CursorPointer CursorPointerSource::current() { return state().pointer; }

void CursorPointerSource::set(CursorPointer pointer) {
  State& s = state();
  if (s.pointer == pointer) return;
  // Stored before the event goes out, so a listener that calls current() already reads the new
  // kind.
  s.pointer = pointer;
  s.changed.invoke(pointer);
}

engine::Event<CursorPointer>& CursorPointerSource::changed() { return state().changed; }

}  // namespace Vt::GameSDK::Cursor
