// Raw device state of the running game: keyboard, mouse, touches and game controllers as
// they stand in the current frame. The driver fills it at the platform pump (window: SDL
// events; headless: scripted events) after beginFrame(); game code only reads it.
//
//   const auto& in = engine::InputDevices::current();
//   if (in.keyboard().pressed(engine::Key::Escape)) ...
//   for (const engine::Touch& t : in.touch().touches()) ...
#pragma once
#include "engine/input/gamepads.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/touch_screen.h"

namespace engine {

class InputDevices {
 public:
  // The process-wide devices (reset between tests through StaticReset).
  static InputDevices& current();

  [[nodiscard]] const Keyboard& keyboard() const { return keyboard_; }
  [[nodiscard]] const Mouse& mouse() const { return mouse_; }
  [[nodiscard]] const TouchScreen& touch() const { return touch_; }
  [[nodiscard]] const Gamepads& gamepads() const { return gamepads_; }
  Keyboard& keyboard() { return keyboard_; }
  Mouse& mouse() { return mouse_; }
  TouchScreen& touch() { return touch_; }
  Gamepads& gamepads() { return gamepads_; }

  // Whether the platform turns touches into mouse events as well. Off by default, so a
  // finger never also moves the mouse; the window driver honours it.
  [[nodiscard]] bool simulateMouseWithTouches() const { return simulateMouseWithTouches_; }
  void setSimulateMouseWithTouches(bool on) { simulateMouseWithTouches_ = on; }

  // The system's mouse cursor; the window driver applies it, headless runs only keep it.
  [[nodiscard]] bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  // Start of the platform pump: clears this frame's edges, deltas and ended touches.
  void beginFrame(float dt);
  // Focus loss: keys and buttons go up, touches are canceled.
  void releaseAll();
  void reset();

 private:
  Keyboard keyboard_;
  Mouse mouse_;
  TouchScreen touch_;
  Gamepads gamepads_;
  bool simulateMouseWithTouches_ = false;
  bool cursorVisible_ = true;
};

}  // namespace engine
