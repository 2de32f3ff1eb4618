#include "input/view/construction_view_input.h"

#include <cmath>

#include "engine/actions/action_input.h"
#include "engine/actions/player.h"
#include "engine/input/input_devices.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"
#include "input/cursor/cursor_pointer.h"
#include "input/manipulation/element_manipulation_lock.h"

namespace Vt::GameSDK {

using Cursor::CursorPointer;
using Cursor::CursorPointerSource;

void ConstructionViewInput::reflect(engine::TypeBuilder<ConstructionViewInput>& t) {
  t.field("panSpeed", &ConstructionViewInput::panSpeed);
  t.field("cursorSpeed", &ConstructionViewInput::cursorSpeed);
  t.field("wheelZoom", &ConstructionViewInput::wheelZoom);
  t.field("pinchZoom", &ConstructionViewInput::pinchZoom);
  t.field("triggerZoom", &ConstructionViewInput::triggerZoom);
  t.field("stickDeadZone", &ConstructionViewInput::stickDeadZone);
}

engine::Routine ConstructionViewInput::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(movement_, {}, false, true, false),
                   getService(cursor_, {}, false, true, false)};
}

ConstructionViewInput::KeyboardCamera ConstructionViewInput::keyboardCamera() {
  const engine::Keyboard& kb = engine::InputDevices::current().keyboard();
  auto& input = engine::actions::ActionInput::current();
  const engine::actions::Player* player = input.ready() ? input.player(0) : nullptr;
  const int ids[3] = {input.actionId("ScrollHorizontal"), input.actionId("ScrollVertical"), input.actionId("Zoom")};
  // The enabled keyboard maps decide which keys move the camera: while a screen's maps hold the
  // keys (the pause's menu), none do. Only without any map that binds a camera action (a scene
  // without controller maps) the arrows and +/- do.
  float positive[3] = {0, 0, 0}, negative[3] = {0, 0, 0};
  bool mapped = false;
  if (player != nullptr)
    for (const engine::actions::ControllerMap& m : player->maps()) {
      if (m.controllerKind != engine::actions::ControllerKind::Keyboard) continue;
      const bool active = m.enabled && m.layoutActive;
      for (const engine::actions::MapElement& e : m.elements) {
        for (int axis = 0; axis < 3; ++axis) {
          if (ids[axis] < 0 || e.actionId != ids[axis]) continue;
          mapped = true;
          if (!active || !e.enabled || !kb.held(static_cast<engine::Key>(e.elementId))) continue;
          const bool negativeSide = (e.contribution == engine::actions::AxisContribution::Negative) != e.invert;
          (negativeSide ? negative : positive)[axis] = 1.0f;
        }
      }
    }
  if (!mapped) {
    positive[0] = kb.held(engine::Key::Right) ? 1.0f : 0.0f;
    negative[0] = kb.held(engine::Key::Left) ? 1.0f : 0.0f;
    positive[1] = kb.held(engine::Key::Up) ? 1.0f : 0.0f;
    negative[1] = kb.held(engine::Key::Down) ? 1.0f : 0.0f;
    // "+" zooms in (a smaller distance), "-" out.
    positive[2] = kb.held(engine::Key::Equals) ? 1.0f : 0.0f;
    negative[2] = kb.held(engine::Key::Minus) ? 1.0f : 0.0f;
  }
  return {{positive[0] - negative[0], positive[1] - negative[1]}, positive[2] - negative[2]};
}

ConstructionViewInput::PadCamera ConstructionViewInput::padCamera() {
  auto& input = engine::actions::ActionInput::current();
  const engine::actions::Player* player = input.ready() ? input.player(0) : nullptr;
  // Cursor, pan, zoom: the actions of each of the pad's camera uses.
  const int ids[3][2] = {{input.actionId("CursorHorizontal"), input.actionId("CursorVertical")},
                         {input.actionId("ScrollHorizontal"), input.actionId("ScrollVertical")},
                         {input.actionId("Zoom"), -1}};
  bool mapped = false, active[3] = {false, false, false};
  if (player != nullptr)
    for (const engine::actions::ControllerMap& m : player->maps()) {
      if (m.controllerKind != engine::actions::ControllerKind::Joystick) continue;
      for (const engine::actions::MapElement& e : m.elements)
        for (int use = 0; use < 3; ++use) {
          if (e.actionId < 0 || (e.actionId != ids[use][0] && e.actionId != ids[use][1])) continue;
          mapped = true;
          if (m.enabled && m.layoutActive && e.enabled) active[use] = true;
        }
    }
  // As with the keys: the sticks do what the enabled maps give them, all of it without maps.
  if (!mapped) return {true, true, true};
  return {active[0], active[1], active[2]};
}

void ConstructionViewInput::onFrame() {
  CameraMovement2D::CameraMovement* movement = movement_.get();
  Cursor::CursorPosition* cursor = cursor_.get();
  if (!movement || !cursor) return;
  const engine::InputDevices& in = engine::InputDevices::current();
  const float dt = engine::Time::unscaledDeltaTime();
  const float screenScale = static_cast<float>(engine::Screen::width()) / 1920.0f;
  auto dead = [&](float v) { return std::fabs(v) < stickDeadZone ? 0.0f : v; };

  // Touch: one finger moves the cursor and pans, two pinch.
  const auto touches = in.touch().touches();
  if (!touches.empty()) {
    CursorPointerSource::set(CursorPointer::Touch);
    cursor->UpdatePosition(touches[0].position, false);
    if (touches.size() >= 2) {
      const float d = engine::distance(touches[0].position, touches[1].position);
      if (pinchDistance_ >= 0) movement->ZoomCamera(-(d - pinchDistance_) * pinchZoom);
      pinchDistance_ = d;
    } else {
      pinchDistance_ = -1;
      if (touches[0].phase == engine::TouchPhase::Began || ElementManipulationLock::IsLocked())
        dragging_ = !ElementManipulationLock::IsLocked();
      if (dragging_ && touches[0].phase == engine::TouchPhase::Moved)
        movement->PanCamera(touches[0].position, -touches[0].deltaPosition);
    }
    return;
  }
  pinchDistance_ = -1;

  const engine::Mouse& mouse = in.mouse();
  if (mouse.present()) {
    const engine::Vec2 p = mouse.position();
    // The mouse takes the cursor once it is used, not merely present at its start position.
    if ((p.x != lastMouse_.x || p.y != lastMouse_.y) && lastMouse_.x >= 0) mouseUsed_ = true;
    if (mouse.anyHeld()) mouseUsed_ = true;
    if (mouseUsed_ && (p.x != lastMouse_.x || p.y != lastMouse_.y || mouse.anyHeld()))
      CursorPointerSource::set(CursorPointer::Mouse);
    lastMouse_ = p;
    if (mouseUsed_ && CursorPointerSource::current() == CursorPointer::Mouse) cursor->UpdatePosition(p, false);
    // A drag that starts on blocking UI does not move the camera; the press frame's own
    // movement happened before the press.
    const bool pressedNow = mouse.pressed(0) || mouse.pressed(1) || mouse.pressed(2);
    if (pressedNow) dragging_ = !ElementManipulationLock::IsLocked();
    if (!mouse.anyHeld()) dragging_ = false;
    // A tool that takes the pointer after the press (a link dragged out of a joint) stops the pan.
    if (ElementManipulationLock::IsLocked()) dragging_ = false;
    const engine::Vec2 d = mouse.delta();
    if (dragging_ && !pressedNow && (d.x != 0 || d.y != 0)) movement->PanCamera(p, -d);
    if (mouse.wheel().y != 0) movement->ZoomCamera(-mouse.wheel().y * wheelZoom);
  }

  // Digital panning keeps the screen centre as the reference point.
  const engine::Vec2 centre = Cursor::CursorPosition::ScreenCenter();
  const KeyboardCamera k = keyboardCamera();
  engine::Vec2 keys = k.pan;
  if (k.zoom != 0.0f) movement->ZoomCamera(-k.zoom * triggerZoom * dt);

  const PadCamera uses = in.gamepads().connectedCount() > 0 ? padCamera() : PadCamera{};
  for (int slot = 0; slot < engine::Gamepads::kMaxGamepads; ++slot) {
    const engine::Gamepad& pad = in.gamepads().pad(slot);
    if (!pad.connected) continue;
    const engine::Vec2 move = uses.cursor ? engine::Vec2{dead(pad.axis(engine::GamepadAxis::LeftX)),
                                                         -dead(pad.axis(engine::GamepadAxis::LeftY))}
                                          : engine::Vec2{};
    const engine::Vec2 look = uses.pan ? engine::Vec2{dead(pad.axis(engine::GamepadAxis::RightX)),
                                                      -dead(pad.axis(engine::GamepadAxis::RightY))}
                                       : engine::Vec2{};
    const float zoom = uses.zoom ? dead(pad.axis(engine::GamepadAxis::TriggerLeft)) -
                                       dead(pad.axis(engine::GamepadAxis::TriggerRight))
                                 : 0.0f;
    if (move.x != 0 || move.y != 0) {
      CursorPointerSource::set(CursorPointer::Controller);
      cursor->UpdatePosition(move * (cursorSpeed * screenScale * dt), true);
    }
    keys = keys + look;
    if (zoom != 0) movement->ZoomCamera(zoom * triggerZoom * dt);
  }
  if (keys.x != 0 || keys.y != 0) movement->PanCamera(centre, keys * (panSpeed * screenScale * dt));
}

}  // namespace Vt::GameSDK
