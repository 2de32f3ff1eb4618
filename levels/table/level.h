// One row of the level table: its number in the table and the names it carries. Levels are
// compared by identity; `Changed` tells that the level's progress changed.
#pragma once
#include <cstdint>
#include <string>

#include "framework/queue/dependency_object.h"

namespace Vt::GameSDK::Levels {

class Level : public Essentials::DependencyObject {
 public:
  Level(std::int32_t number, std::string sceneFileName, std::string levelNameLokaKey,
        std::string levelDescriptionLokaKey)
      : levelNumber_(number),
        sceneFileName_(std::move(sceneFileName)),
        levelNameLokaKey_(std::move(levelNameLokaKey)),
        levelDescriptionLokaKey_(std::move(levelDescriptionLokaKey)) {}
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  [[nodiscard]] std::int32_t levelNumber() const { return levelNumber_; }
  [[nodiscard]] const std::string& sceneFileName() const { return sceneFileName_; }
  [[nodiscard]] const std::string& levelNameLokaKey() const { return levelNameLokaKey_; }
  [[nodiscard]] const std::string& levelDescriptionLokaKey() const { return levelDescriptionLokaKey_; }

 private:
  std::int32_t levelNumber_ = -1;
  std::string sceneFileName_;
  std::string levelNameLokaKey_;
  std::string levelDescriptionLokaKey_;
};

}  // namespace Vt::GameSDK::Levels
