// RGBA colour with float channels in [0, 1].
#pragma once
#include <cstdint>

namespace engine {

// Carries four float channels through arithmetic that treats alpha like the others and clamps
// nothing, so sums can leave [0, 1]. Color32 is the byte form: from() clamps and rounds on the way
// in, and toColor() scales back to floats.
struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  // Alpha is scaled too, so white() * 0.5f is half transparent as well as half bright.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  bool operator==(const Color& o) const = default;
  static Color lerp(Color a, Color b, float t);
};

// 8-bit RGBA colour.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32& o) const = default;
  static Color32 from(Color c);
  // Dividing by 255 rather than 256 makes a full byte exactly 1.0, and from() turns the result
  // back into the same byte.
  Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace engine
