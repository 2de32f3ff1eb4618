// A small readable bridge description for headless checks: named points on the construction
// plane and the links between them, each with its material. One statement a line; "#" starts
// a comment:
//
//   anchor L -4 0          # an existing joint (an anchor) at that position
//   joint  A -1.5 0.5      # a new joint, made by the first link that reaches it
//   link   L A wood        # from a built joint to another point, in the named material
//
// Links are built in file order, so each must start at an anchor or an already reached
// joint. A file without links (empty, or comments only) is the empty bridge. Material names compare without regard to case: the level's link materials, "wood",
// "steel" and "cable" as shipped.
#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"

namespace Vt::GameSDK::Levels {

struct BridgeFile {
  struct Point {
    engine::Vec2 position_PS;
    bool anchor = false;
    int line = 0;
  };
  struct Link {
    std::string from, to, material;
    int line = 0;
  };
  std::map<std::string, Point> points;
  std::vector<Link> links;

  // Every problem as "file:line:column: message"; none read means the file is usable.
  static std::optional<BridgeFile> parse(const std::string& text, const std::string& fileName,
                                         std::vector<std::string>& errors);
  static std::optional<BridgeFile> load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace Vt::GameSDK::Levels
