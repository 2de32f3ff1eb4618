// Player sensitivity factors of digital (stick and key) movement; 1 until the options
// install the player's values.
#pragma once

namespace Vt::GameSDK::PlayerInput {

struct InputSensitivity {
  static inline float DigitalCursorSensitivity = 1.0f;
  static inline float DigitalPanSensitivity = 1.0f;
  static inline float DigitalZoomSensitivity = 1.0f;
  static void reset() { DigitalCursorSensitivity = DigitalPanSensitivity = DigitalZoomSensitivity = 1.0f; }
};

}  // namespace Vt::GameSDK::PlayerInput
