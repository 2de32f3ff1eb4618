// The library's configuration: actions, custom controllers, default controller maps per
// controller kind and layout rule sets. Read from a JSON file (content/input/actions.json):
//
//   { "doublePressWindow": 0.3, "joystickDeadZone": 0.15,
//     "actions": [ {"name": "Build", "type": "Button"}, {"name": "Zoom", "type": "Axis"} ],
//     "customControllers": [ {"tag": "TouchController", "buttons": 1, "axes": 5} ],
//     "maps": [ {"controller": "Keyboard", "category": "Menu", "layout": "Default", "enabled": true,
//                "elements": [ {"key": "Return", "action": "Submit"},
//                              {"key": "A", "action": "CursorHorizontal", "contribution": "Negative"} ]},
//               {"controller": "Mouse", "elements": [ {"axis": "WheelY", "action": "Zoom"}, {"button": 0, ...} ]},
//               {"controller": "Joystick", "elements": [ {"button": "A", ...}, {"axis": "LeftX", "invert": false, ...} ]},
//               {"controller": "Custom", "tag": "TouchController", "elements": [ {"axis": 4, ...} ]} ],
//     "layoutRuleSets": [ {"tag": "SwitchRules", "enabled": false,
//                          "rules": [ {"controller": "Joystick", "layout": "Switch"} ]} ] }
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/controller_map.h"
#include "engine/actions/layout_manager.h"

namespace engine::actions {

struct CustomControllerDef {
  std::string tag;
  std::string name;
  int buttons = 0;
  int axes = 0;
};

struct MapTemplate {
  std::string customTag;  // Custom maps: the controller's tag
  ControllerMap map;
};

struct ActionConfig {
  double doublePressWindow = 0.3;
  float joystickDeadZone = 0.15f;
  std::vector<Action> actions;
  std::vector<CustomControllerDef> customControllers;
  std::vector<MapTemplate> maps;
  std::vector<LayoutRuleSet> layoutRuleSets;

  // Throws ActionConfigError naming the file and line of the first fault.
  static ActionConfig parse(std::string_view json, const std::string& file);
  static ActionConfig load(const std::string& path);
};

// what() reads "<file>:<line>: <reason>".
class ActionConfigError : public std::runtime_error {
 public:
  ActionConfigError(std::string file, int line, const std::string& reason);
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

}  // namespace engine::actions
