// The level's ammunition amounts, read from the level scene file; recorded in snapshot 0 so
// a stopped or restarted run gets its starting amounts back.
#pragma once
#include <vector>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "scenes/serialization/scene_attributes.h"
#include "simulation/snapshots/snapshot_component.h"
#include "tactics/ammunition/level_ammunition_config_entry.h"

namespace Morn::Tactics {

class LevelAmmunitionConfig : public Vt::Essentials::SingletonInitializationBehaviour<LevelAmmunitionConfig>,
                              public Vt::Snapshots::ISnapshotComponent,
                              public Vt::Serializer::IVtSceneDeserializationListener {
  ENGINE_TYPE(LevelAmmunitionConfig, "Morn.Tactics.LevelAmmunitionConfig",
              Vt::Essentials::SingletonInitializationBehaviour<LevelAmmunitionConfig>)

 public:
  static void reflect(engine::TypeBuilder<LevelAmmunitionConfig>& t);
  static void registerSceneMembers();

  LevelAmmunitionConfig() = default;
  LevelAmmunitionConfig(const LevelAmmunitionConfig& o)
      : Vt::Essentials::SingletonInitializationBehaviour<LevelAmmunitionConfig>(o), config(o.config) {}

  [[nodiscard]] std::vector<LevelAmmunitionConfigEntry>& entries() { return config; }
  [[nodiscard]] const std::vector<LevelAmmunitionConfigEntry>& entries() const { return config; }
  // The first entry of the type, or none.
  [[nodiscard]] LevelAmmunitionConfigEntry* find(WaypointActionType type);

  // The file's ammunition values are the starting amounts; the handler takes this config.
  void onObjectDeserialized(bool playing) override;
  void onSceneDeserialized(bool playing) override { (void)playing; }
  void beforeSnapshot() override {}

  std::vector<LevelAmmunitionConfigEntry> config;
};

}  // namespace Morn::Tactics
