// Reading the level table: a CSV text whose header names the columns "SceneFileName",
// "LevelNameLokaKey" and "LevelDescriptionLokaKey". Each line is one level; a faulty line is
// reported with file, line and column and skipped, the others still load.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "levels/table/level.h"

namespace Vt::GameSDK::Levels {

struct LevelTableOptions {
  // Answers whether a level scene file of that name can be found; unset: every name can.
  std::function<bool(const std::string& sceneFileName)> sceneFileExists;
};

struct LevelTableResult {
  std::vector<std::unique_ptr<Level>> levels;  // numbered 1, 2, 3 ... in file order
  std::vector<std::string> problems;           // one text per skipped line or table fault, also logged
};

// A scene file name must be a plain file name: no folder parts, no "..", no control characters.
[[nodiscard]] bool isPlainSceneFileName(std::string_view name);

[[nodiscard]] LevelTableResult readLevelTable(std::string_view fileName, std::string_view text,
                                              const LevelTableOptions& options = {});

}  // namespace Vt::GameSDK::Levels
