#include "engine/input/virtual_pads.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/input/input_event.h"
#include "engine/input/sdl_input.h"

namespace engine {

namespace {
Sint16 rawAxis(int axis, float v) {
  // SDL maps a virtual trigger's whole range onto 0..1.
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
    return static_cast<Sint16>(std::lround(-32768.0f + std::clamp(v, 0.0f, 1.0f) * 65535.0f));
  v = std::clamp(v, -1.0f, 1.0f);
  // Ours are y up, SDL's sticks y down.
  if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
  return static_cast<Sint16>(v < 0.0f ? v * 32768.0f : v * 32767.0f);
}
}  // namespace

VirtualPads::VirtualPads(VirtualPadEvents events) {
  // Only the virtual pads: a pad on the machine running the tests stays out of them.
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  SDL_SetHint(SDL_HINT_JOYSTICK_RAWINPUT, "0");
  // A script plays on whether or not the window has the keyboard focus (a test's X server may
  // have no window manager to give it).
  if (events == VirtualPadEvents::ReadByWindow) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::error(std::string("[VirtualPads] SDL's game controllers could not start: ") + SDL_GetError());
    return;
  }
  up_ = true;
  if (events == VirtualPadEvents::ReadHere)
    sdl_ = std::make_unique<SdlInput>([](int x, int y) { return Vec2(static_cast<float>(x), static_cast<float>(y)); });
}

VirtualPads::~VirtualPads() {
  if (!up_) return;
  sdl_.reset();  // closes the game controllers it opened
  for (int slot = 0; slot < Gamepads::kMaxGamepads; ++slot) detach(slot);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void VirtualPads::detach(int slot) {
  SDL_Joystick*& j = pads_[static_cast<std::size_t>(slot)];
  if (!j) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(j);
  SDL_JoystickClose(j);
  j = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
}

void VirtualPads::apply(const InputEvent& e) {
  if (!up_ || e.index < 0 || e.index >= Gamepads::kMaxGamepads) return;
  SDL_Joystick*& j = pads_[static_cast<std::size_t>(e.index)];
  switch (e.kind) {
    case InputEventKind::PadConnect: {
      if (j) return;
      SDL_VirtualJoystickDesc desc;
      SDL_zero(desc);
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = SDL_CONTROLLER_AXIS_MAX;
      desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
      desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
      desc.name = e.name.c_str();
      const int index = SDL_JoystickAttachVirtualEx(&desc);
      if (index < 0 || !(j = SDL_JoystickOpen(index))) {
        Log::error(std::string("[VirtualPads] no virtual pad: ") + SDL_GetError());
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return;
      }
      // Triggers rest released (SDL's virtual axes start in the middle of their range).
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, rawAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f));
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, rawAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f));
      return;
    }
    case InputEventKind::PadDisconnect: detach(e.index); return;
    case InputEventKind::PadAxis:
      if (j) SDL_JoystickSetVirtualAxis(j, e.element, rawAxis(e.element, e.value.x));
      return;
    case InputEventKind::PadButtonDown:
    case InputEventKind::PadButtonUp:
      if (j) SDL_JoystickSetVirtualButton(j, e.element, e.kind == InputEventKind::PadButtonDown ? 1 : 0);
      return;
    default: return;
  }
}

void VirtualPads::pump(InputDevices& devices) {
  if (!up_ || !sdl_) return;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) sdl_->handle(ev, devices);
}

}  // namespace engine
