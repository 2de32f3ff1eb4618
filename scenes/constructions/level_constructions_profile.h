// The player's constructions per level and by name ("auto", numbered slots, the last won run),
// kept in the profile section "SceenConstructions" (so spelled: it is the stored section id).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persistence/profile/a_profile_data_handler.h"
#include "persistence/serializer/wire.h"

namespace Vt::GameSDK::SceneConstruction {

struct SerializedLevelConstruction {
  std::optional<std::string> ConstructionName = std::string();
  // A whole scene construction in its host layout.
  std::optional<std::vector<uint8_t>> ConstructionData;
  // Local wall-clock time in 100 ns ticks since 1 January of year 1; -1 for none.
  int64_t TimeStamp = -1;
};

struct SerializedLevelConstructions {
  std::optional<std::string> LevelName = std::string();
  std::optional<std::vector<SerializedLevelConstruction>> LevelConstructions = std::vector<SerializedLevelConstruction>{};
};

struct SerializedLevelsConstructions {
  static constexpr const char* protoBufHeaderVersion = "1.0";
  static constexpr const char* protoBufTypeName = "SerializedLevelsConstructions";
  std::optional<std::vector<SerializedLevelConstructions>> LevelConstructions = std::vector<SerializedLevelConstructions>{};
};

// Wire form of the three records above.
class LevelConstructionsSerializer {
 public:
  void write(const SerializedLevelsConstructions& m, Serializer::WireWriter& w) const;
  void read(Serializer::WireReader& r, SerializedLevelsConstructions& m) const;
};

class LevelConstructionsProfile : public Profiles::AProfileDataHandler {
  ENGINE_TYPE(LevelConstructionsProfile, "Vt.GameSDK.SceneConstruction.LevelConstructionsProfile",
              Profiles::AProfileDataHandler)

 public:
  LevelConstructionsProfile() = default;
  LevelConstructionsProfile(const LevelConstructionsProfile& o) : Profiles::AProfileDataHandler(o) {}

  std::string profileDataHandlerId() const override { return "SceenConstructions"; }
  void createInitialProfile() override { serializedLevelConstructions = SerializedLevelsConstructions{}; }
  void clearData() override { createInitialProfile(); }
  // A failed write keeps the last good bytes, so a profile save never drops stored constructions.
  Serializer::HostBytes serialize() override;
  bool deserialize(const Serializer::HostBytes& data) override;

  [[nodiscard]] std::vector<SerializedLevelConstructions>& levelConstructions();
  [[nodiscard]] const SerializedLevelsConstructions& record() const { return serializedLevelConstructions; }

 private:
  SerializedLevelsConstructions serializedLevelConstructions;
  Serializer::HostBytes lastGoodBytes_;
};

}  // namespace Vt::GameSDK::SceneConstruction
