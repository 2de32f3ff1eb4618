// Reads and writes the player's constructions of the selected level in the profile; every save
// writes the profile file at once.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scenes/constructions/level_constructions_profile.h"
#include "scenes/constructions/scene_construction.h"

namespace Vt::GameSDK::SceneConstruction {

class LevelConstructionsHander {
 public:
  // Writes the profile file; the default asks the profile owner.
  using ProfileWriter = std::function<bool()>;

  explicit LevelConstructionsHander(LevelConstructionsProfile& profile, ProfileWriter writer = {});

  // The selected level's scene file name; none (or blank) when no level is selected.
  void setLevelIdentifier(std::optional<std::string> identifier);
  [[nodiscard]] const std::optional<std::string>& levelIdentifier() const { return levelIdentifier_; }

  enum class SaveResult { Saved, NoLevel, ProfileNotWritten };
  // Refused without a selected level: nothing is filed under a nameless level.
  SaveResult saveLevelConstruction(const std::string& name, const std::vector<SceneConstructionData>& blocks);
  SaveResult saveLevelConstruction(const SceneConstruction& construction);
  // Not valid when nothing is stored; throws Serializer::HostSerializerError for undecodable bytes.
  [[nodiscard]] SceneConstruction getLevelConstruction(const std::string& name) const;
  [[nodiscard]] bool hasLevelConstructionSaved(const std::string& name) const;
  [[nodiscard]] bool hasAnyConstructionSaved(const std::vector<std::string>& excludedConstructionNames = {}) const;
  // In 100 ns ticks since 1 January of year 1, local time; -1 for none.
  [[nodiscard]] int64_t getConstructionTimeStamp(const std::string& name) const;
  std::vector<SerializedLevelConstruction>& getOrCreateLevelConstructions(const std::string& levelName);

  // Now as local wall-clock ticks since 1 January of year 1.
  static int64_t nowLocalTicks();

 private:
  [[nodiscard]] const SerializedLevelConstruction* find(const std::string& name) const;

  LevelConstructionsProfile& profile_;
  ProfileWriter writer_;
  std::optional<std::string> levelIdentifier_;
};

}  // namespace Vt::GameSDK::SceneConstruction
