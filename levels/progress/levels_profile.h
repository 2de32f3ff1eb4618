// The player's level progress, kept in the profile section "Levels": the highest level won
// and, per level, the best (lowest) construction cost and the best kill count. Bests are
// stored tamper-evident; an edited value reads as absent.
#pragma once
#include <cstdint>
#include <string>

#include "engine/async/event.h"
#include "persistence/models/saved_models.h"
#include "persistence/profile/a_profile_data_handler.h"

namespace Vt::GameSDK::Levels {

class LevelsProfile : public Profiles::AProfileDataHandler {
  ENGINE_TYPE(LevelsProfile, "Vt.GameSDK.Levels.LevelsProfile", Profiles::AProfileDataHandler)

 public:
  LevelsProfile() = default;
  LevelsProfile(const LevelsProfile& o) : Profiles::AProfileDataHandler(o) {}

  static inline engine::Event<> HighestSucceededLevelChanged;

  std::string profileDataHandlerId() const override { return "Levels"; }
  void createInitialProfile() override { serializedLevels = SerializedLevels{}; }
  void clearData() override { createInitialProfile(); }
  Serializer::HostBytes serialize() override;
  bool deserialize(const Serializer::HostBytes& data) override;

  [[nodiscard]] std::int32_t highestSucceededLevel() const { return serializedLevels.HighestSucceededLevel; }
  // Stores any value and announces it, also when it did not change.
  void setHighestSucceededLevel(std::int32_t value);

  // The first entry named so (exact comparison); created (best cost -1, kills 0) on request.
  SerializedLevel* getSerializedLevel(const std::string& levelName, bool createIfNotExists);
  // -1 without an entry or when the stored best fails its check.
  [[nodiscard]] std::int32_t getLevelBestResourcesValue(const std::string& sceneFileName, bool createIfNotExists);
  void setLevelBestResourcesValue(const std::string& sceneFileName, std::int32_t value, bool createIfNotExists);
  // 0 without an entry or when the stored best fails its check.
  [[nodiscard]] std::int32_t getLevelUniqueKills(const std::string& sceneFileName, bool createIfNotExists);
  void setLevelUniqueKills(const std::string& sceneFileName, std::int32_t value, bool createIfNotExists);

  [[nodiscard]] const SerializedLevels& record() const { return serializedLevels; }

 private:
  SerializedLevels serializedLevels;
  // What a failed write stores instead: the section as it was last read or written.
  Serializer::HostBytes lastGoodBytes_;
};

}  // namespace Vt::GameSDK::Levels
