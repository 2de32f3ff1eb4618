/*
 * Supplies two custom controllers of player 0 with values taken from device state. On creation
 * each handler finds its controller by tag, notes the library's generation and installs callbacks,
 * through which the library pulls values. The touch callbacks remember earlier readings, so their
 * results depend on when they are called. On destruction the callbacks are removed again if the
 * generation still matches.
 */
#include "input/pointer/remap_touch_controller_handler.h"

#include <algorithm>

#include "engine/actions/action_input.h"
#include "engine/base/log.h"
#include "engine/input/input_devices.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::ActionInput;
using engine::actions::CustomController;

namespace {

// Returns null after logging when the player or the tagged controller does not exist; callers then
// install nothing.
CustomController* findOnPlayer0(const char* tag, const char* who) {
  engine::actions::Player* p = ActionInput::current().player(0);
  CustomController* c = p ? p->findCustomController(tag) : nullptr;
  if (!c)
    engine::Log::error(std::string("[") + who + "] No CustomController with Tag \"" + tag + "\" is assigned to Player \"" +
                       (p ? p->name() : std::string()) + "\"");
  return c;
}

// The controller is gone with a reconfigured library; only clear readers of the live one.
void clearReaders(CustomController* c, std::uint64_t generation) {
  if (!c || ActionInput::current().generation() != generation) return;
  // The touch readers capture their handler, so one left installed would call into a destroyed
  // object.
  c->setButtonReader(nullptr);
  c->setAxisReader(nullptr);
}

}  // namespace

void RemapTouchControllerHandler::reflect(engine::TypeBuilder<RemapTouchControllerHandler>& t) {
  t.field("touchButtonCallbacksOnFingersRelease", &RemapTouchControllerHandler::touchButtonCallbacksOnFingersRelease);
}

void RemapTouchControllerHandler::onCreate() {
  controller_ = findOnPlayer0(kTag, "RemapTouchControllerHandler");
  generation_ = ActionInput::current().generation();
  if (!controller_) return;
  controller_->setButtonReader([this](int id) { return GetButtonValueCallback(id); });
  controller_->setAxisReader([this](int id) { return GetAxisValueCallback(id); });
}

void RemapTouchControllerHandler::onDestroy() {
  clearReaders(controller_, generation_);
  controller_ = nullptr;
}

bool RemapTouchControllerHandler::GetButtonValueCallback(int buttonId) {
  const int count = engine::InputDevices::current().touch().count();
  // Keeps the highest finger count since all were lifted. Counts 1, 2, 1, 0 give 1, 2, 2, 0, so
  // without the release option only the first reading holds the button down.
  maxFingersSinceReset_ = count > 0 ? std::max(maxFingersSinceReset_, count) : 0;
  return buttonId == 0 && count == 1 && (touchButtonCallbacksOnFingersRelease || maxFingersSinceReset_ < 2);
}

float RemapTouchControllerHandler::GetAxisValueCallback(int axisId) {
  const engine::TouchScreen& touch = engine::InputDevices::current().touch();
  const int count = touch.count();
  // One reading per axis: the difference to the previous reading, 0 for the first.
  auto delta = [](float current, float& previous) {
    // Positions 100, 130, 125 give 0, 30, -5. The first is 0 because the stored -1 marks a missing
    // reading.
    const float d = previous < 0.0f ? 0.0f : current - previous;
    previous = current;
    return d;
  };
  switch (axisId) {
    case 0:
    case 1: {
      float& previous = axisId == 0 ? lastOneFingerPosition_.x : lastOneFingerPosition_.y;
      // Forgetting the old position keeps the next touch from producing a jump. Only this axis is
      // cleared, since x and y are read by separate calls.
      if (count != 1) {
        previous = -1.0f;
        return 0.0f;
      }
      return delta(touch.touch(0).position[axisId], previous);
    }
    case 2:
    case 3: {
      float& previous = axisId == 2 ? lastTwoFingerPosition_.x : lastTwoFingerPosition_.y;
      if (count != 2) {
        previous = -1.0f;
        return 0.0f;
      }
      const engine::Vec2 mid = (touch.touch(0).position + touch.touch(1).position) * 0.5f;
      // Axes 2 and 3 become components 0 and 1 of the midpoint.
      return delta(mid[axisId - 2], previous);
    }
    case 4: {
      if (count != 2) {
        lastTwoFingerPinchDistance_ = -1.0f;
        return 0.0f;
      }
      // Spreading from 200 to 260 pixels gives +60; pinching gives negative values.
      return delta((touch.touch(0).position - touch.touch(1).position).magnitude(), lastTwoFingerPinchDistance_);
    }
    default:
      return 0.0f;
  }
}

void RemapAndroidHardwareControllerHandler::onCreate() {
  controller_ = findOnPlayer0(kTag, "RemapAndroidHardwareControllerHandler");
  generation_ = ActionInput::current().generation();
  if (controller_) controller_->setButtonReader([](int id) { return GetButtonValueCallback(id); });
}

void RemapAndroidHardwareControllerHandler::onDestroy() {
  clearReaders(controller_, generation_);
  controller_ = nullptr;
}

bool RemapAndroidHardwareControllerHandler::GetButtonValueCallback(int buttonId) {
  return buttonId == 0 && engine::InputDevices::current().keyboard().held(engine::Key::Escape);
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
