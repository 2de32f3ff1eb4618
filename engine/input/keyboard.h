// Keyboard state of the current frame: held keys and the keys that went down or up.
#pragma once
#include <bitset>
#include <string>
#include <string_view>

#include "engine/input/key.h"

namespace engine {

class Keyboard {
 public:
  [[nodiscard]] bool held(Key k) const { return valid(k) && held_[index(k)]; }
  [[nodiscard]] bool pressed(Key k) const { return valid(k) && pressed_[index(k)]; }
  [[nodiscard]] bool released(Key k) const { return valid(k) && released_[index(k)]; }
  [[nodiscard]] bool anyHeld() const { return held_.any(); }
  [[nodiscard]] bool anyPressed() const { return pressed_.any(); }
  [[nodiscard]] bool anyReleased() const { return released_.any(); }
  // Text typed this frame (UTF-8), for text input fields.
  [[nodiscard]] const std::string& typed() const { return typed_; }

  // Platform or script side.
  void setKey(Key k, bool down);
  void releaseAll();  // focus loss: every held key goes up
  void addTyped(std::string_view text) { typed_.append(text); }
  void beginFrame() {
    pressed_.reset();
    released_.reset();
    typed_.clear();
  }
  void reset() { *this = Keyboard(); }

 private:
  static bool valid(Key k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < kKeyCount; }
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
  std::bitset<kKeyCount> held_, pressed_, released_;
  std::string typed_;
};

}  // namespace engine
