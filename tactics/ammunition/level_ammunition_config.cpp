/*
 * Holds the level's ammunition entries and connects them to scene loading and snapshots. After
 * loading, the config hands itself to the handler and fixes each entry's starting amount; a
 * restore later puts recorded amounts back.
 */
#include "tactics/ammunition/level_ammunition_config.h"

#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "tactics/ammunition/level_ammunition_handler.h"

namespace Morn::Tactics {

void LevelAmmunitionConfig::reflect(engine::TypeBuilder<LevelAmmunitionConfig>& t) {
  Vt::Snapshots::snapshotProperty(t, "config", &LevelAmmunitionConfig::recordedConfig, &LevelAmmunitionConfig::restoreConfig);
}

void LevelAmmunitionConfig::restoreConfig(const std::vector<LevelAmmunitionConfigEntry>& recorded) {
  bool sameTypes = recorded.size() == config.size();
  // Types are compared position by position, so the same types in another order count as a
  // different list.
  for (std::size_t i = 0; sameTypes && i < recorded.size(); ++i) sameTypes = recorded[i].action() == config[i].action();
  if (!sameTypes) {
    // Replacing the list can invalidate pointers obtained earlier from find.
    config = recorded;
    return;
  }
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    // Written before setAmmunition, whose change notices then find the starting amount already
    // restored.
    config[i].InitialAmmunition = recorded[i].InitialAmmunition;
    config[i].setAmmunition(recorded[i].ammunition());
  }
}

void LevelAmmunitionConfig::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::LevelAmmunitionConfig;
  Vt::Serializer::SceneMembers::add<LevelAmmunitionConfig>().data(ids::config, "config", &LevelAmmunitionConfig::config);
}

LevelAmmunitionConfigEntry* LevelAmmunitionConfig::find(WaypointActionType type) {
  // The returned pointer refers into the vector and holds only as long as its elements stay in
  // place.
  for (auto& e : config)
    if (e.action() == type) return &e;
  return nullptr;
}

std::shared_ptr<engine::Sprite> LevelAmmunitionConfig::GetSprite(WaypointActionType type) const {
  for (const auto& s : spriteConfig)
    if (s.Action() == type) return s.AmmunitionIcon();
  return nullptr;
}

void LevelAmmunitionConfig::onObjectDeserialized(bool playing) {
  (void)playing;
  if (auto* handler = LevelAmmunitionHandler::instance()) handler->setAmmunitionConfig(this);
  for (auto& e : config) e.init();
}

}  // namespace Morn::Tactics
