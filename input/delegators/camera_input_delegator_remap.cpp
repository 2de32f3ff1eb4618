/*
 * Reads the zoom and scroll axes once per frame and raises CameraZoomed and CameraMoved, with the
 * scaling and the source of the pan chosen by the last pointer type. Two button listeners run
 * beside this: _MouseDown and _MouseUp switch heldDown, which makes onFrame pan by mouse travel
 * instead of by the scroll axes. While unregistered or without a player, onFrame raises nothing.
 */
#include "input/delegators/camera_input_delegator_remap.h"

#include "engine/input/input_devices.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"
#include "input/delegators/digital_movement.h"
#include "input/delegators/input_sensitivity.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "utils/vector2_helper.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::EventKind;

void CameraInputDelegator_Remap::reflect(engine::TypeBuilder<CameraInputDelegator_Remap>& t) {
  t.field("registerOnEnable", &CameraInputDelegator_Remap::registerOnEnable);
  t.field("digitalCameraMoveSpeed", &CameraInputDelegator_Remap::digitalCameraMoveSpeed);
  t.field("scrollWheelZoomFactor", &CameraInputDelegator_Remap::scrollWheelZoomFactor);
  t.field("digitalZoomFactor", &CameraInputDelegator_Remap::digitalZoomFactor);
  t.field("heldDownAction", &CameraInputDelegator_Remap::heldDownAction);
}

CameraInputDelegator_Remap::CameraInputDelegator_Remap() : digitalCameraMoveSpeed(defaultDigitalSpeedCurve()) {}

// Copies the settings only. Listener tokens and drag state stay at their defaults, because the
// source's listeners call back into the source.
CameraInputDelegator_Remap::CameraInputDelegator_Remap(const CameraInputDelegator_Remap& o)
    : AInputDelegator_Remap(o),
      registerOnEnable(o.registerOnEnable),
      digitalCameraMoveSpeed(o.digitalCameraMoveSpeed),
      scrollWheelZoomFactor(o.scrollWheelZoomFactor),
      digitalZoomFactor(o.digitalZoomFactor),
      heldDownAction(o.heldDownAction) {}

engine::Routine CameraInputDelegator_Remap::awakeEx() {
  co_yield WaitAll{AInputDelegator_Remap::awakeEx(), getService(cursorPosition, {}, false, true, false),
                   getService(pointerTypeManager, {}, false, true, false)};
}

void CameraInputDelegator_Remap::onEnableEx() {
  AInputDelegator_Remap::onEnableEx();
  // Has to follow the base call, which sets the player that listen() needs.
  if (registerOnEnable && !IsRegistered()) Register();
}

void CameraInputDelegator_Remap::_Register() {
  down_ = listen(heldDownAction, EventKind::JustPressedForTime, [this](const auto&) { _MouseDown(); }, {.time = 0.01f});
  up_ = listen(heldDownAction, EventKind::JustReleased, [this](const auto&) { _MouseUp(); });
}

void CameraInputDelegator_Remap::_UnRegister() {
  unlisten(down_);
  unlisten(up_);
}

void CameraInputDelegator_Remap::_MouseDown() {
  // A press made under the lock leaves heldDown unset, so lifting the lock with the button still
  // down does not start a drag.
  if (ElementManipulationLock::IsLocked()) return;
  heldDown = true;
  // Starting point of the drag; without it the first frame would pan by the distance from wherever
  // the last drag ended.
  lastMousePosition_SS = engine::InputDevices::current().mouse().position();
}

void CameraInputDelegator_Remap::_MouseUp() { heldDown = false; }

void CameraInputDelegator_Remap::onFrame() {
  engine::actions::Player* p = Player();
  if (!IsRegistered() || !p) return;
  const PointerType type = PointerTypeManager::LastPointerType();
  const float dt = engine::Time::deltaTime();

  const float z = p->getAxis("Zoom");
  if (z != 0.0f) {
    // Touch passes the negated axis on unscaled. An absolute axis is a rate and needs the frame
    // time: 1 held for a frame of 0.02 s gives -1 x 650 x 0.02 = -13 at sensitivity 1.
    float delta = -z;
    if (type != PointerType::TOUCH)
      delta *= p->axisIsRelative("Zoom") ? scrollWheelZoomFactor
                                          : digitalZoomFactor * dt * InputSensitivity::DigitalZoomSensitivity;
    CameraZoomed(delta);
  }

  const engine::Vec2 scroll{p->getAxis("ScrollHorizontal"), p->getAxis("ScrollVertical")};
  engine::Vec2 pan;
  // A lambda, so that it runs only in the branches that use it: each call advances or resets
  // curDigitalMoveTime.
  auto digital = [&] {
    return digitalMovement(scroll, dt, digitalCameraMoveSpeed, curDigitalMoveTime, InputSensitivity::DigitalPanSensitivity,
                           engine::Screen::width());
  };
  switch (type) {
    case PointerType::TOUCH:
      if (!ElementManipulationLock::IsLocked()) pan = -scroll;
      break;
    case PointerType::CONTROLLER:
      pan = digital();
      break;
    case PointerType::MOUSE:
      if (!heldDown) {
        pan = digital();
      } else if (!ElementManipulationLock::IsLocked()) {
        const engine::Vec2 m = engine::InputDevices::current().mouse().position();
        // The camera moves against the mouse: from (100, 100) to (110, 100) the pan is (-10, 0).
        pan = -(m - lastMousePosition_SS);
        lastMousePosition_SS = m;
      }
      break;
  }
  if (Vt::Essentials::Math::Vector2Helper::approximates(pan, engine::Vec2::zero())) return;
  CameraMoved(cursorPosition ? cursorPosition->CursorPosition_SS() : engine::Vec2::zero(), pan);
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
