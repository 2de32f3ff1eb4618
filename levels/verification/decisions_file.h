// Decisions planned ahead for a headless check, one a line ("#" starts a comment):
//
//   Mira IslandCrossing 1 grenade 7.07 7.07   # survivor, waypoint, slot 1..5, action, aim
//   Mira IslandCrossing 2 right
//
// The action is a move ("left", "right", "up", "down") or the first action of a type at the
// waypoint ("grenade", "radio", "crossbow", "bow", "operate"); a throw takes its launch
// velocity, a shot its aim direction, as two numbers.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"

namespace Vt::GameSDK::Levels {

struct DecisionsFile {
  struct Decision {
    std::string survivor, waypoint, action;
    int slot = 0;  // 0..4
    std::optional<engine::Vec2> aim;
    int line = 0;
  };
  std::vector<Decision> decisions;

  // Every problem as "file:line: message"; none read means the file is usable.
  static std::optional<DecisionsFile> parse(const std::string& text, const std::string& fileName,
                                            std::vector<std::string>& errors);
  static std::optional<DecisionsFile> load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace Vt::GameSDK::Levels
