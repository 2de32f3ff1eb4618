/*
 * Translates SDL events into the state held by InputDevices and passes two of its settings back to
 * SDL. beforePump hands over the touch-to-mouse and cursor settings, and must run before the
 * events are pumped for a change to affect them. handle takes one event at a time and writes to
 * the keyboard, mouse, touch or gamepad state. Controllers are opened and closed here: a slot
 * pairs an open handle with its SDL instance id, and later axis, button and removal events find
 * the slot through that id.
 */
#include "engine/input/sdl_input.h"

#include <SDL2/SDL.h>

#include "engine/input/input_devices.h"
#include "engine/platform/screen.h"

namespace engine {

// -1 marks a free slot, since 0 is a valid instance id.
SdlInput::SdlInput(ToScreen toScreen) : toScreen_(std::move(toScreen)) { instanceIds_.fill(-1); }

// Closes the pads still open, so this object has to go before SDL is shut down.
SdlInput::~SdlInput() {
  for (auto* c : controllers_)
    if (c) SDL_GameControllerClose(c);
}

// The handle is tested first, so a free slot never matches, not even for an id of -1.
int SdlInput::slotOf(int instanceId) const {
  for (int i = 0; i < Gamepads::kMaxGamepads; ++i)
    if (controllers_[static_cast<std::size_t>(i)] && instanceIds_[static_cast<std::size_t>(i)] == instanceId) return i;
  return -1;
}

void SdlInput::beforePump(const InputDevices& devices) {
  const int touchMouse = devices.simulateMouseWithTouches() ? 1 : 0;
  // Compared with the value last handed over, so SDL is called only when the setting changes.
  if (touchMouse != touchMouseHint_) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, touchMouse ? "1" : "0");
    touchMouseHint_ = touchMouse;
  }
  const int shown = devices.cursorVisible() ? 1 : 0;
  if (shown != cursorShown_) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    cursorShown_ = shown;
  }
}

namespace {
// The raw range is lopsided, -32768 to 32767, so each side has its own divisor and both ends reach
// exactly -1 and 1.
float axisValue(Sint16 raw) { return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f; }
}  // namespace

// True means the event was input and is dealt with, even if it was dropped; false leaves it to the
// caller.
bool SdlInput::handle(const SDL_Event& ev, InputDevices& d) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat of a held key is dropped, so it does not reach setKey as a new press.
      if (ev.key.repeat == 0) {
        // A device's back button reaches the game as Escape.
        const SDL_Scancode sc = ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK ? SDL_SCANCODE_ESCAPE : ev.key.keysym.scancode;
        d.keyboard().setKey(static_cast<Key>(sc), ev.type == SDL_KEYDOWN);
      }
      return true;
    case SDL_TEXTINPUT:
      d.keyboard().addTyped(ev.text.text);
      return true;
    case SDL_MOUSEMOTION:
      // SDL marks mouse events made from touches with this id. Testing it here also drops those
      // queued before the hint was switched off.
      if (ev.motion.which == SDL_TOUCH_MOUSEID && !d.simulateMouseWithTouches()) return true;
      d.mouse().moveTo(toScreen_(ev.motion.x, ev.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID && !d.simulateMouseWithTouches()) return true;
      // SDL numbers middle 2 and right 3, Mouse has right 1 and middle 2. Other buttons become -1,
      // outside the range of Mouse.
      const int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
                    : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      // The position goes first, so that the button changes where the event took place.
      d.mouse().moveTo(toScreen_(ev.button.x, ev.button.y));
      d.mouse().setButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID && !d.simulateMouseWithTouches()) return true;
      // A flipped wheel reports both axes with reversed sign; this turns them back.
      const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      d.mouse().addWheel(Vec2(static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)) * flip);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      d.touch().setSupported(true, d.touch().stylusSupported());
      // Finger positions are fractions of the window with y down. On a screen 1000 pixels high, y
      // 0.25 becomes 750 from the bottom.
      const Vec2 p{ev.tfinger.x * static_cast<float>(Screen::width()),
                   (1.0f - ev.tfinger.y) * static_cast<float>(Screen::height())};
      const auto id = static_cast<std::int64_t>(ev.tfinger.fingerId);
      if (ev.type == SDL_FINGERDOWN) {
        // SDL's touch registry exists only with video up (a hand-made event has none).
        const SDL_TouchDeviceType type =
            SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetTouchDeviceType(ev.tfinger.touchId) : SDL_TOUCH_DEVICE_DIRECT;
        d.touch().begin(id, p, type == SDL_TOUCH_DEVICE_DIRECT ? TouchType::Direct : TouchType::Indirect);
      } else if (ev.type == SDL_FINGERMOTION) {
        d.touch().move(id, p);
      } else {
        // The lift has a position of its own, which must be stored before the touch ends.
        d.touch().move(id, p);
        d.touch().end(id);
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // For this event which is a device index; in the other controller events it is the instance
      // id.
      SDL_GameController* gc = SDL_GameControllerOpen(ev.cdevice.which);
      if (!gc) return true;
      const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
      if (slotOf(instance) >= 0) {  // already open (SDL reports pads present at start-up again)
        // SDL counts the opens of a pad, so this gives back only the one just made and the slot's
        // handle stays valid.
        SDL_GameControllerClose(gc);
        return true;
      }
      // The lowest free slot wins: if pad 0 leaves while pad 1 stays, the next pad becomes 0.
      for (int i = 0; i < Gamepads::kMaxGamepads; ++i) {
        if (controllers_[static_cast<std::size_t>(i)]) continue;
        controllers_[static_cast<std::size_t>(i)] = gc;
        instanceIds_[static_cast<std::size_t>(i)] = instance;
        const char* name = SDL_GameControllerName(gc);
        d.gamepads().connect(i, name ? name : "");
        return true;
      }
      SDL_GameControllerClose(gc);  // every slot taken
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int slot = slotOf(ev.cdevice.which);
      if (slot < 0) return true;
      SDL_GameControllerClose(controllers_[static_cast<std::size_t>(slot)]);
      controllers_[static_cast<std::size_t>(slot)] = nullptr;
      instanceIds_[static_cast<std::size_t>(slot)] = -1;
      d.gamepads().disconnect(slot);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const int slot = slotOf(ev.caxis.which);
      float v = axisValue(ev.caxis.value);
      // SDL's sticks are y down; ours are up positive.
      if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || ev.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
      d.gamepads().setAxis(slot, ev.caxis.axis, v);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      d.gamepads().setButton(slotOf(ev.cbutton.which), ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_WINDOWEVENT:
      // Key and button releases may go to another window from now on, so whatever is held would
      // stay down. The false below still lets the caller see the event.
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) d.releaseAll();
      return false;
    default:
      return false;
  }
}

}  // namespace engine
