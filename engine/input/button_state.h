// Held state of one button with its edges in the current frame. A press and a release that
// both arrive within one frame leave pressed and released set (a quick tap is not lost).
#pragma once

namespace engine {

struct ButtonState {
  bool held = false;
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame

  void set(bool down) {
    if (down == held) return;
    held = down;
    (down ? pressed : released) = true;
  }
  void beginFrame() { pressed = released = false; }
};

}  // namespace engine
