// A small configuration for the library tests: "Fire" on Space / mouse 0 / pad A / custom
// button 0, "Aim" an axis on A/D, the wheel, the left stick and custom axis 0.
#pragma once
#include "engine/actions/action_config.h"

namespace engine::actions::test {

inline ActionConfig smallConfig() {
  return ActionConfig::parse(R"({
    "actions": [ {"name": "Fire", "type": "Button"}, {"name": "Aim", "type": "Axis"}, {"name": "Back", "type": "Button"} ],
    "customControllers": [ {"tag": "Gadget", "buttons": 2, "axes": 1} ],
    "maps": [
      {"controller": "Keyboard", "category": "Play", "elements": [
        {"key": "Space", "action": "Fire"},
        {"key": "D", "action": "Aim"}, {"key": "A", "action": "Aim", "contribution": "Negative"} ]},
      {"controller": "Keyboard", "category": "Menu", "enabled": false, "elements": [ {"key": "Escape", "action": "Back"} ]},
      {"controller": "Mouse", "category": "Play", "elements": [ {"button": 0, "action": "Fire"}, {"axis": "WheelY", "action": "Aim"} ]},
      {"controller": "Joystick", "category": "Play", "elements": [ {"button": "A", "action": "Fire"}, {"axis": "LeftX", "action": "Aim"} ]},
      {"controller": "Joystick", "category": "Play", "layout": "Swapped", "elements": [ {"button": "B", "action": "Fire"} ]},
      {"controller": "Custom", "tag": "Gadget", "category": "Play", "elements": [ {"button": 1, "action": "Fire"}, {"axis": 0, "action": "Aim"} ]}
    ],
    "layoutRuleSets": [ {"tag": "SwapRules", "rules": [ {"controller": "Joystick", "layout": "Swapped"} ]} ]
  })",
                             "small.json");
}

}  // namespace engine::actions::test
