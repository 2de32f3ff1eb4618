#include "levels/finish/level_death_areas_setup.h"

#include "engine/core/scene_object.h"
#include "framework/lifecycle/initializer.h"
#include "scenes/templates/level_shapes.h"
#include "tactics/areas/death_zone.h"

namespace Vt::GameSDK::Levels {

int equipDeathAreas(engine::SceneObject& root) {
  int made = 0;
  // The zones start up once configured, after the lock is released.
  auto unlock = Essentials::Initializer::lock();
  for (LevelTemplates::LevelArea* area : root.getComponentsInChildren<LevelTemplates::LevelArea>(true)) {
    if (area->kind != LevelTemplates::LevelArea::Kind::Death) continue;
    engine::SceneObject& o = area->sceneObject();
    if (o.getComponent<Morn::Tactics::DeathZone>()) continue;
    // A falling body crosses a death area within a second, so these kill on entry.
    o.addComponent<Morn::Tactics::DeathZone>().surviveTime = 0.0f;
    ++made;
  }
  return made;
}

}  // namespace Vt::GameSDK::Levels
