// Whether the controller selection is shown to the player: the pad was used last, or the keys
// after the mouse (a mouse or a finger points by itself, so the frame hides for them). The
// highlight frame shows by it, and a navigator lets a press made while it was hidden only
// show the selection.
#pragma once

namespace Vt::GameSDK::PlayerInput::Remap {

class NavigationShown {
 public:
  // Once per frame, after the frame's input.
  void update();
  [[nodiscard]] bool shown() const { return shown_; }

 private:
  bool keyboardLast_ = false;
  bool shown_ = false;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
