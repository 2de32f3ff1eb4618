// A controller map: which elements of one controller drive which actions, in a category
// ("Menu", "Construction" ...) and a layout ("Default", "Switch" ...). Maps are switched on
// and off by category; single elements by the action they drive.
#pragma once
#include <string>
#include <vector>

#include "engine/base/enum.h"

namespace engine::actions {

ENGINE_ENUM(ControllerKind, (Keyboard, 0), (Mouse, 1), (Joystick, 2), (Custom, 3))
ENGINE_ENUM(ElementKind, (Button, 0), (Axis, 1))
// How an element adds to an axis action: a button as +1 or -1, an axis as its positive or
// negative half (Full: the whole axis).
ENGINE_ENUM(AxisContribution, (Full, 0), (Positive, 1), (Negative, 2))

// Mouse axis element ids (buttons are 0 left, 1 right, 2 middle).
enum class MouseAxis : int { X = 0, Y = 1, WheelX = 2, WheelY = 3 };

struct MapElement {
  int elementId = 0;  // Key value, mouse button/axis, GamepadButton/GamepadAxis, custom index
  ElementKind kind = ElementKind::Button;
  int actionId = -1;
  AxisContribution contribution = AxisContribution::Full;
  bool invert = false;
  bool enabled = true;
};

struct ControllerMap {
  ControllerKind controllerKind = ControllerKind::Keyboard;
  int controllerId = 0;  // joystick slot or custom controller id; 0 for keyboard and mouse
  std::string category = "Default";
  std::string layout = "Default";
  bool enabled = true;
  bool layoutActive = true;  // set by the layout manager
  std::vector<MapElement> elements;
};

}  // namespace engine::actions
