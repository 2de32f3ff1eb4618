// Mouse state of the current frame in screen pixels (origin bottom-left): position and its
// change, buttons 0 (left), 1 (right), 2 (middle), and the wheel movement of this frame.
// A quick gesture whose events all arrive in one frame (a press, a drag, a release) is spread
// over frames: a move after a button change of this frame waits for the next frame, and a
// waiting button change waits for a frame after the waiting moves. Readers thus see where the
// button went down, where it was dragged and where it came up. A tap without a move keeps both
// edges in its frame.
#pragma once
#include <array>
#include <vector>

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
  void moveTo(Vec2 p);
  void setButton(int i, bool down);
  // Events held back for later frames (see above).
  [[nodiscard]] bool hasWaitingEvents() const { return !waiting_.empty(); }
  void addWheel(Vec2 d) { wheel_ += d; }
  void releaseAll();
  void beginFrame();
  void reset() { *this = Mouse(); }

 private:
  struct Waiting {
    int button = -1;  // -1: a move to `position`
    bool down = false;
    Vec2 position;
  };
  static bool valid(int i) { return i >= 0 && i < kButtons; }
  void applyButton(int i, bool down);
  static constexpr ButtonState kUp{};
  bool present_ = true;
  Vec2 position_, framePosition_, wheel_;
  std::array<ButtonState, kButtons> buttons_{};
  std::vector<Waiting> waiting_;
  bool changedThisFrame_ = false;  // a button went down or up in this frame
};

}  // namespace engine
