// The level's ammunition amounts, read from the level scene file; recorded in snapshot 0 so
// a stopped or restarted run gets its starting amounts back. Also the ammunition pictures per
// action type, set on the level's template.
#pragma once
#include <memory>
#include <vector>

#include "engine/render/texture_2d.h"

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "scenes/serialization/scene_attributes.h"
#include "simulation/snapshots/snapshot_component.h"
#include "tactics/ammunition/level_ammunition_config_entry.h"

namespace Morn::Tactics {

class LevelAmmunitionConfig : public Vt::Essentials::SingletonInitializationBehaviour<LevelAmmunitionConfig>,
                              public Vt::Snapshots::ISnapshotComponent,
                              public Vt::Serializer::IVtSceneDeserializationListener {
  ENGINE_TYPE(LevelAmmunitionConfig, "LevelAmmunitionConfig",
              Vt::Essentials::SingletonInitializationBehaviour<LevelAmmunitionConfig>)

 public:
  static void reflect(engine::TypeBuilder<LevelAmmunitionConfig>& t);
  static void registerSceneMembers();

  // The picture of one action type's ammunition.
  struct LevelAmmunitionSpriteConfig {
    WaypointActionType _action = WaypointActionType::Move;
    std::shared_ptr<engine::Sprite> _ammunitionIcon;

    [[nodiscard]] WaypointActionType Action() const { return _action; }
    [[nodiscard]] const std::shared_ptr<engine::Sprite>& AmmunitionIcon() const { return _ammunitionIcon; }
  };

  LevelAmmunitionConfig() = default;
  LevelAmmunitionConfig(const LevelAmmunitionConfig& o)
      : Vt::Essentials::SingletonInitializationBehaviour<LevelAmmunitionConfig>(o),
        config(o.config),
        spriteConfig(o.spriteConfig) {}

  [[nodiscard]] std::vector<LevelAmmunitionConfigEntry>& entries() { return config; }
  [[nodiscard]] const std::vector<LevelAmmunitionConfigEntry>& entries() const { return config; }
  // The first entry of the type, or none.
  [[nodiscard]] LevelAmmunitionConfigEntry* find(WaypointActionType type);
  // The icon of the first picture record of the type, or none.
  [[nodiscard]] std::shared_ptr<engine::Sprite> GetSprite(WaypointActionType type) const;

  // The file's ammunition values are the starting amounts; the handler takes this config.
  void onObjectDeserialized(bool playing) override;
  void onSceneDeserialized(bool playing) override { (void)playing; }
  void beforeSnapshot() override {}

  // Snapshot 0's record of the amounts. A restore writes the amounts back into the entries
  // when the list still holds the same types: the selected survivor's ammunition binding and
  // the widgets keep pointing at live entries.
  [[nodiscard]] std::vector<LevelAmmunitionConfigEntry> recordedConfig() const { return config; }
  void restoreConfig(const std::vector<LevelAmmunitionConfigEntry>& recorded);

  std::vector<LevelAmmunitionConfigEntry> config;
  std::vector<LevelAmmunitionSpriteConfig> spriteConfig;
};

}  // namespace Morn::Tactics
