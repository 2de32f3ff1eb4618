// Turns SDL events into raw device state: keys by scancode, mouse (y up, in renderer
// pixels), touches, and game controllers opened through SDL_GameController as they connect.
// Mouse events that SDL makes from touches are dropped unless the devices ask for them.
#pragma once
#include <array>
#include <functional>

#include "engine/base/math/vec2.h"
#include "engine/input/gamepads.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class InputDevices;

class SdlInput {
 public:
  // Window coordinates (y down) to screen pixels (y up).
  using ToScreen = std::function<Vec2(int x, int y)>;

  explicit SdlInput(ToScreen toScreen);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Before polling: applies the touch-to-mouse setting and the cursor visibility.
  void beforePump(const InputDevices& devices);
  // True when the event was an input event (consumed into the devices).
  bool handle(const SDL_Event& ev, InputDevices& devices);

 private:
  int slotOf(int instanceId) const;
  ToScreen toScreen_;
  std::array<_SDL_GameController*, Gamepads::kMaxGamepads> controllers_{};
  std::array<int, Gamepads::kMaxGamepads> instanceIds_{};
  int touchMouseHint_ = -1;
  int cursorShown_ = -1;
};

}  // namespace engine
