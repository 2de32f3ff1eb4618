// Listener kinds of the input-mapping library and what a listener callback receives.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/base/enum.h"

namespace engine::actions {

class Player;

ENGINE_ENUM(EventKind,
            (JustPressed, 0),                 // the frame the action goes down
            (JustReleased, 1),                // the frame it goes up
            (JustPressedForTime, 2),          // once, when held without a break for `time` s
            (PressedForTimeJustReleased, 3),  // at the release of a press lasting minTime..maxTime s
            (DoublePressJustReleased, 4),     // at the release of a second press within the window
            (Pressed, 5),                     // every frame while held
            (AxisActive, 6),                  // every frame while the value is not 0
            (AnyJustPressed, 7))              // any action's JustPressed (no action name)

struct ListenerOptions {
  float time = 0.0f;      // JustPressedForTime
  float minTime = 0.0f;   // PressedForTimeJustReleased
  float maxTime = 0.0f;
};

struct ActionEventData {
  Player* player = nullptr;
  std::string_view actionName;
  int actionId = -1;
  EventKind kind = EventKind::JustPressed;
  bool buttonHeld = false;
  float axisValue = 0.0f;
  float axisDelta = 0.0f;
};

using ActionCallback = std::function<void(const ActionEventData&)>;

// Returned by addListener; removeListener with it is safe at any time, also twice.
struct ListenerToken {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const ListenerToken&) const = default;
};

}  // namespace engine::actions
