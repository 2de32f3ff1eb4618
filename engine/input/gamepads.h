// Game controllers in the standard layout of SDL_GameController, in slots 0..kMaxGamepads-1.
// Axes run -1..1 with the stick's up and right positive; triggers 0..1.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/async/event.h"
#include "engine/base/enum.h"
#include "engine/input/button_state.h"

namespace engine {

// Values follow SDL_GameControllerAxis / SDL_GameControllerButton.
ENGINE_ENUM(GamepadAxis, (LeftX, 0), (LeftY, 1), (RightX, 2), (RightY, 3), (TriggerLeft, 4), (TriggerRight, 5))
ENGINE_ENUM(GamepadButton, (A, 0), (B, 1), (X, 2), (Y, 3), (Back, 4), (Guide, 5), (Start, 6), (LeftStick, 7),
            (RightStick, 8), (LeftShoulder, 9), (RightShoulder, 10), (DPadUp, 11), (DPadDown, 12), (DPadLeft, 13),
            (DPadRight, 14), (Misc1, 15), (Paddle1, 16), (Paddle2, 17), (Paddle3, 18), (Paddle4, 19),
            (Touchpad, 20))

struct Gamepad {
  static constexpr int kAxes = 6;
  static constexpr int kButtons = 21;

  bool connected = false;
  std::string name;
  std::array<float, kAxes> axes{};
  std::array<float, kAxes> previousAxes{};  // at the start of this frame
  std::array<ButtonState, kButtons> buttons{};

  [[nodiscard]] float axis(GamepadAxis a) const { return axisAt(static_cast<int>(a)); }
  [[nodiscard]] float axisAt(int i) const { return i >= 0 && i < kAxes ? axes[i] : 0.0f; }
  [[nodiscard]] float axisDelta(int i) const { return i >= 0 && i < kAxes ? axes[i] - previousAxes[i] : 0.0f; }
  [[nodiscard]] const ButtonState& button(GamepadButton b) const { return buttonAt(static_cast<int>(b)); }
  [[nodiscard]] const ButtonState& buttonAt(int i) const {
    static constexpr ButtonState kUp{};
    return i >= 0 && i < kButtons ? buttons[i] : kUp;
  }
  [[nodiscard]] bool anyHeld() const;
};

class Gamepads {
 public:
  static constexpr int kMaxGamepads = 8;

  [[nodiscard]] const Gamepad& pad(int slot) const;
  [[nodiscard]] bool connected(int slot) const { return pad(slot).connected; }
  [[nodiscard]] int connectedCount() const;
  // Names of the connected pads, slot order (an empty name reads as "Controller").
  [[nodiscard]] std::vector<std::string> names() const;

  // (slot, connected) as the platform reports a controller coming or going.
  Event<int, bool> connectionChanged;

  // Platform or script side; out-of-range slots are ignored.
  void connect(int slot, std::string name);
  void disconnect(int slot);
  void setAxis(int slot, int axis, float value);
  void setButton(int slot, int button, bool down);
  void beginFrame();
  void reset();

 private:
  Gamepad* at(int slot);
  std::array<Gamepad, kMaxGamepads> pads_{};
};

}  // namespace engine
