/*
 * Writes input to the log along two separate paths, each with its own switch. Button events arrive
 * through listeners added in _Register and go through logButton, while onFrame polls the mouse
 * buttons and the axis deltas. Each line starts with the frame count, so entries from both paths
 * can be matched up.
 */
#include "input/delegators/remap_touch_controller_tester.h"

#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/input/input_devices.h"
#include "engine/loop/time.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::EventKind;

namespace {
std::string frame() { return std::to_string(engine::Time::frameCount()); }
std::string twoDecimals(float v) {
  // snprintf stops at the buffer size, so a very large float comes out cut short instead of
  // running past the end.
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
  return b;
}
std::string twoDecimals(engine::Vec2 v) {
  char b[64];
  std::snprintf(b, sizeof b, "(%.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y));
  return b;
}
const char* boolText(bool b) { return b ? "True" : "False"; }
}  // namespace

void RemapTouchControllerTester::reflect(engine::TypeBuilder<RemapTouchControllerTester>& t) {
  t.field("logAxis", &RemapTouchControllerTester::logAxis);
  t.field("logButtons", &RemapTouchControllerTester::logButtons);
}

void RemapTouchControllerTester::onEnableEx() {
  AInputDelegator_Remap::onEnableEx();
  // The base removes the listeners on disable, so each new enable has to add them again.
  if (!IsRegistered()) Register();
}

void RemapTouchControllerTester::logButton(const char* what) {
  // Tested when the event arrives, not when the listener is added, so the switch can be flipped
  // while registered.
  if (logButtons) engine::Log::info(frame() + ": " + what, this);
}

void RemapTouchControllerTester::_Register() {
  pressed_ = listen("BuildSwipe", EventKind::JustPressed, [this](const auto&) { logButton("Build pressed"); });
  released_ = listen("BuildSwipe", EventKind::JustReleased, [this](const auto&) { logButton("Build released"); });
  // Reports a release only when the press lasted no longer than 0.3 s; a longer hold gives no
  // toggle line.
  toggle_ = listen("Toggle", EventKind::PressedForTimeJustReleased, [this](const auto&) { logButton("Toogle"); },
                   {.minTime = 0.0f, .maxTime = 0.3f});
  deleteTap_ = listen("DeleteTap", EventKind::DoublePressJustReleased, [this](const auto&) { logButton("Delete"); });
}

void RemapTouchControllerTester::_UnRegister() {
  unlisten(pressed_);
  unlisten(released_);
  unlisten(toggle_);
  unlisten(deleteTap_);
}

void RemapTouchControllerTester::onFrame() {
  // This switch alone controls the polling; the registered flag plays no part here.
  if (!logAxis) return;
  const auto& mouse = engine::InputDevices::current().mouse();
  engine::Log::info(frame() + " -- " + boolText(mouse.held(0)) + " -- " + boolText(mouse.held(1)) + " -- " +
                        boolText(mouse.held(2)),
                    this);
  engine::actions::Player* p = Player();
  // The mouse line above needs no player and is logged every frame, while the axis lines below
  // need one and appear only on change.
  if (!p) return;
  const engine::Vec2 move{p->getAxisDelta("CursorHorizontal"), p->getAxisDelta("CursorVertical")};
  if (move.sqrMagnitude() > 0.0f) engine::Log::info(frame() + ": MoveDelta " + twoDecimals(move), this);
  const engine::Vec2 scroll{p->getAxisDelta("ScrollHorizontal"), p->getAxisDelta("ScrollVertical")};
  if (scroll.sqrMagnitude() > 0.0f) engine::Log::info(frame() + ": ScrollDelta " + twoDecimals(scroll), this);
  const float pinch = p->getAxisDelta("Zoom");
  // The test is on the raw value, so a delta of 0.004 is still logged, as 0.00.
  if (pinch != 0.0f) engine::Log::info(frame() + ": PinchDelta " + twoDecimals(pinch), this);
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
