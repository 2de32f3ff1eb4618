// One raw input event as a script or test hands it to the devices.
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/math/vec2.h"
#include "engine/input/key.h"
#include "engine/input/touch_screen.h"

namespace engine {

// Declared only, as applyTo takes it by reference; users of this header are spared the full device
// classes.
class InputDevices;

// The kind decides which fields of InputEvent carry meaning. A new kind needs a case in applyTo,
// and a new pad kind must also be listed in isPad, or it bypasses the pad sink.
enum class InputEventKind : std::uint8_t {
  KeyDown, KeyUp,
  MouseMove, MouseButtonDown, MouseButtonUp, MouseWheel, MousePresent, MouseAbsent,
  TouchBegin, TouchMove, TouchEnd, TouchCancel,
  PadConnect, PadDisconnect, PadAxis, PadButtonDown, PadButtonUp,
};

// Fields that the kind does not use keep their defaults, and applyTo does not read them.
struct InputEvent {
  InputEventKind kind = InputEventKind::KeyDown;
  Key key = Key::None;
  int index = 0;        // mouse button, finger id, pad slot
  int element = 0;      // pad axis or button
  Vec2 value;           // position, wheel delta; x holds an axis value
  TouchType touchType = TouchType::Direct;
  std::string name;     // pad name on connect

  // ScriptedInput::apply relies on this to choose between the pad sink and the devices.
  [[nodiscard]] bool isPad() const {
    return kind == InputEventKind::PadConnect || kind == InputEventKind::PadDisconnect ||
           kind == InputEventKind::PadAxis || kind == InputEventKind::PadButtonDown ||
           kind == InputEventKind::PadButtonUp;
  }

  // Leaves key, element, touchType and name at their defaults; factories that need them set them
  // on the result.
  static InputEvent make(InputEventKind k, int index = 0, Vec2 value = {}) {
    InputEvent e;
    e.kind = k;
    e.index = index;
    e.value = value;
    return e;
  }
  static InputEvent keyDown(Key k) {
    InputEvent e = make(InputEventKind::KeyDown);
    e.key = k;
    return e;
  }
  static InputEvent keyUp(Key k) {
    InputEvent e = make(InputEventKind::KeyUp);
    e.key = k;
    return e;
  }
  static InputEvent mouseMove(Vec2 p) { return make(InputEventKind::MouseMove, 0, p); }
  static InputEvent mouseButton(int b, bool down) {
    return make(down ? InputEventKind::MouseButtonDown : InputEventKind::MouseButtonUp, b);
  }
  static InputEvent wheel(Vec2 d) { return make(InputEventKind::MouseWheel, 0, d); }
  static InputEvent touchBegin(int finger, Vec2 p, TouchType type = TouchType::Direct) {
    InputEvent e = make(InputEventKind::TouchBegin, finger, p);
    e.touchType = type;
    return e;
  }
  static InputEvent touchMove(int finger, Vec2 p) { return make(InputEventKind::TouchMove, finger, p); }
  // Carries no position: value stays zero and applyTo passes on the finger id alone.
  static InputEvent touchEnd(int finger) { return make(InputEventKind::TouchEnd, finger); }
  static InputEvent padConnect(int slot, std::string name = "Scripted Controller") {
    InputEvent e = make(InputEventKind::PadConnect, slot);
    e.name = std::move(name);
    return e;
  }
  static InputEvent padDisconnect(int slot) { return make(InputEventKind::PadDisconnect, slot); }
  // The value is not checked or flipped on its way to the devices, so a stick's Y is given up
  // positive, the same sense SdlInput stores.
  static InputEvent padAxis(int slot, int axis, float v) {
    InputEvent e = make(InputEventKind::PadAxis, slot, {v, 0.0f});
    e.element = axis;
    return e;
  }
  static InputEvent padButton(int slot, int button, bool down) {
    InputEvent e = make(down ? InputEventKind::PadButtonDown : InputEventKind::PadButtonUp, slot);
    e.element = button;
    return e;
  }

  // Writes straight to the devices and knows nothing of a pad sink; ScriptedInput::apply makes
  // that choice first.
  void applyTo(InputDevices& devices) const;
};

}  // namespace engine
