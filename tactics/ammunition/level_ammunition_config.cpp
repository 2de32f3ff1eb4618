#include "tactics/ammunition/level_ammunition_config.h"

#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "tactics/ammunition/level_ammunition_handler.h"

namespace Morn::Tactics {

void LevelAmmunitionConfig::reflect(engine::TypeBuilder<LevelAmmunitionConfig>& t) {
  Vt::Snapshots::snapshotField(t, "config", &LevelAmmunitionConfig::config);
}

void LevelAmmunitionConfig::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::LevelAmmunitionConfig;
  Vt::Serializer::SceneMembers::add<LevelAmmunitionConfig>().data(ids::config, "config", &LevelAmmunitionConfig::config);
}

LevelAmmunitionConfigEntry* LevelAmmunitionConfig::find(WaypointActionType type) {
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
