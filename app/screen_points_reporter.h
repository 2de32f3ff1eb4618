// For scripted players driving the game's real window (the end-to-end tests): logs where on
// the screen the clickable buttons and the level's anchors are, whenever that changes, so a
// script clicks what a player sees without knowing the layout.
#pragma once
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// One thing a script can click, in window pixels (origin top left, y down, as X tools use).
struct ScreenPoint {
  std::string kind;  // "button", "anchor" or "aim"
  // A button's object name ("Name#k" when several share it, k in screen order, top down); an
  // anchor's place in plane units ("-4,0"); "handle" and "centre" of the aim frame.
  std::string name;
  int x = 0;
  int y = 0;
  int size = 0;  // the aim centre's pixels for a full-length aim; else 0
  bool operator==(const ScreenPoint&) const = default;
};

// What is clickable now: every active, interactable selectable inside the screen, every
// anchor of the bridge in the level and the aim frame's handle.
[[nodiscard]] std::vector<ScreenPoint> currentScreenPoints();

// Logs "[Points] ..." lines after each frame whose points differ from the last logged ones:
// "[Points] begin frame F", one "[Points] KIND NAME X Y" each (the aim centre adds its size),
// "[Points] end".
void installScreenPointsReporter(engine::Engine& engine);

}  // namespace app
