/*
 * Each frame this compares the grid renderer's enabled flag with whether "Ingame" holds
 * "BuildMode", and writes the flag only on a difference.
 */
#include "app/level_build_grid.h"

#include "engine/scene/instantiate.h"
#include "engine/core/scene_object.h"

namespace app {

void LevelBuildGrid::onFrame() {
  engine::Renderer* r = grid.get();
  if (!r) return;
  Vt::Essentials::StateManager* m = states.get();
  if (!m) {
    for (auto* candidate : engine::findObjectsOfType<Vt::Essentials::StateManager>()) {
      bool error = false;
      candidate->isSet(layer_, build_, error);
      if (!error) {
        states = candidate;
        m = candidate;
        break;
      }
    }
  }
  // No manager, or an error from it, counts as not building and hides the grid.
  bool error = false;
  const bool building = m && m->isSet(layer_, build_, error) && !error;
  if (r->enabled() != building) r->setEnabled(building);
}

}  // namespace app
