/*
 * Polls the active pointer each frame and raises CursorMoved, with an absolute position for touch
 * and mouse and a delta for a controller. It adds no listeners, so the inherited registered flag
 * serves only to switch onFrame on and off. Only the controller branch needs the player; the
 * others read the devices directly.
 */
#include "input/delegators/cursor_input_delegator_remap.h"

#include "engine/input/input_devices.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"
#include "input/delegators/digital_movement.h"
#include "input/delegators/input_sensitivity.h"

namespace Vt::GameSDK::PlayerInput::Remap {

void CursorInputDelegator_Remap::reflect(engine::TypeBuilder<CursorInputDelegator_Remap>& t) {
  t.field("registerOnEnable", &CursorInputDelegator_Remap::registerOnEnable);
  t.field("digitalCursorSpeed", &CursorInputDelegator_Remap::digitalCursorSpeed);
}

CursorInputDelegator_Remap::CursorInputDelegator_Remap() : digitalCursorSpeed(defaultDigitalSpeedCurve()) {}

engine::Routine CursorInputDelegator_Remap::awakeEx() {
  co_yield WaitAll{AInputDelegator_Remap::awakeEx(), getService(pointerTypeManager, {}, false, true, false)};
}

void CursorInputDelegator_Remap::onEnableEx() {
  AInputDelegator_Remap::onEnableEx();
  if (registerOnEnable && !IsRegistered()) Register();
}

void CursorInputDelegator_Remap::onFrame() {
  if (!IsRegistered()) return;
  const auto& in = engine::InputDevices::current();
  switch (PointerTypeManager::LastPointerType()) {
    case PointerType::TOUCH: {
      const auto& touch = in.touch();
      // Fingers at (100, 200) and (300, 400) give (200, 300). With no finger, or more than two,
      // nothing is raised.
      if (touch.count() == 1) CursorMoved(touch.touch(0).position, false);
      else if (touch.count() == 2) CursorMoved((touch.touch(0).position + touch.touch(1).position) * 0.5f, false);
      break;
    }
    case PointerType::CONTROLLER: {
      engine::actions::Player* p = Player();
      // A missing player counts as a centred stick, so the hold time is reset as well.
      const engine::Vec2 v = p ? engine::Vec2(p->getAxis("CursorHorizontal"), p->getAxis("CursorVertical")) : engine::Vec2();
      // Called for zero input too, because that call is what resets curControllerMoveTime; the
      // check below then holds the event back.
      const engine::Vec2 move = digitalMovement(v, engine::Time::deltaTime(), digitalCursorSpeed, curControllerMoveTime,
                                                InputSensitivity::DigitalCursorSensitivity, engine::Screen::width());
      if (v.sqrMagnitude() > 0.0f) CursorMoved(move, true);
      break;
    }
    case PointerType::MOUSE:
      CursorMoved(in.mouse().position(), false);
      break;
  }
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
