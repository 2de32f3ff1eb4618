// Keyboard keys by physical position. The values are SDL scancodes, so the window driver
// passes them through unchanged; names are SDL's key names ("Space", "Left Ctrl", "A").
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key : std::uint16_t {
  None = 0,
  A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha1 = 30, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, Alpha0,
  Return = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
  Minus = 45, Equals = 46, LeftBracket = 47, RightBracket = 48,
  F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Insert = 73, Home = 74, PageUp = 75, Delete = 76, End = 77, PageDown = 78,
  Right = 79, Left = 80, Down = 81, Up = 82,
  KeypadEnter = 88,
  AcBack = 270,  // a device's back button
  LeftControl = 224, LeftShift = 225, LeftAlt = 226, LeftGui = 227,
  RightControl = 228, RightShift = 229, RightAlt = 230, RightGui = 231,
};

inline constexpr int kKeyCount = 512;

// SDL's name of the key ("Space"); empty for an unnamed key.
[[nodiscard]] std::string keyName(Key key);
// The key of an SDL key name, case-insensitive; nothing for an unknown name.
[[nodiscard]] std::optional<Key> keyFromName(std::string_view name);

}  // namespace engine
