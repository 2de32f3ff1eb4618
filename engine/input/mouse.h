// Mouse state of the current frame in screen pixels (origin bottom-left): position and its
// change, buttons 0 (left), 1 (right), 2 (middle), and the wheel movement of this frame.
#pragma once
#include <array>

#include "engine/base/math/vec2.h"
#include "engine/input/button_state.h"

namespace engine {

class Mouse {
 public:
  static constexpr int kButtons = 3;

  [[nodiscard]] bool present() const { return present_; }
  [[nodiscard]] Vec2 position() const { return position_; }
  // Movement since the previous frame.
  [[nodiscard]] Vec2 delta() const { return position_ - framePosition_; }
  [[nodiscard]] Vec2 wheel() const { return wheel_; }
  // Buttons outside 0..2 read as up.
  [[nodiscard]] const ButtonState& button(int i) const { return valid(i) ? buttons_[i] : kUp; }
  [[nodiscard]] bool held(int i) const { return button(i).held; }
  [[nodiscard]] bool pressed(int i) const { return button(i).pressed; }
  [[nodiscard]] bool released(int i) const { return button(i).released; }
  [[nodiscard]] bool anyHeld() const;

  // Platform or script side.
  void setPresent(bool present) { present_ = present; }
  void moveTo(Vec2 p) { position_ = p; }
  void setButton(int i, bool down) {
    if (valid(i)) buttons_[i].set(down);
  }
  void addWheel(Vec2 d) { wheel_ += d; }
  void releaseAll();
  void beginFrame();
  void reset() { *this = Mouse(); }

 private:
  static bool valid(int i) { return i >= 0 && i < kButtons; }
  static constexpr ButtonState kUp{};
  bool present_ = true;
  Vec2 position_, framePosition_, wheel_;
  std::array<ButtonState, kButtons> buttons_{};
};

}  // namespace engine
