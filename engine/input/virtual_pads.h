// Test hook: SDL's virtual game controllers played by scripted pad events. Each script slot
// becomes a virtual joystick in SDL's standard controller layout; what the game reads comes
// back through SDL's game-controller events, as from a pad plugged in.
#pragma once
#include <array>
#include <memory>

#include "engine/input/gamepads.h"

struct _SDL_Joystick;

namespace engine {

struct InputEvent;
class InputDevices;
class SdlInput;

// Who reads SDL's events of the virtual pads: these pads themselves (headless, no other event
// loop) or a window's own event loop, which then sees them as plugged-in pads.
enum class VirtualPadEvents { ReadHere, ReadByWindow };

class VirtualPads {
 public:
  // Starts SDL's game-controller part (no video); ok() is false, logged, when it cannot.
  explicit VirtualPads(VirtualPadEvents events = VirtualPadEvents::ReadHere);
  ~VirtualPads();
  VirtualPads(const VirtualPads&) = delete;
  VirtualPads& operator=(const VirtualPads&) = delete;

  [[nodiscard]] bool ok() const { return up_; }
  // A scripted pad event (connect, disconnect, axis, button) to its virtual pad.
  void apply(const InputEvent& e);
  // SDL's events of this frame into the devices (nothing when the window reads them).
  void pump(InputDevices& devices);

 private:
  void detach(int slot);
  bool up_ = false;
  std::unique_ptr<SdlInput> sdl_;  // null when the window reads the events
  std::array<_SDL_Joystick*, Gamepads::kMaxGamepads> pads_{};
};

}  // namespace engine
