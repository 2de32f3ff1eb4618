// The physics layers the game's humanoids use, named in one place: the templates put their
// bodies on them and melee, blockers and climbing pick their masks from them. Terrain and
// bridge stay on the default layer, which counts as ground.
#pragma once
#include "engine/core/tags_layers.h"

namespace Morn::Entities::Templates {

struct GameLayers {
  static constexpr int kGround = 0;
  static constexpr int kSurvivors = 8;
  static constexpr int kZombies = 9;
  static constexpr int kEnemies = 10;

  static constexpr engine::LayerMask mask(int layer) { return engine::LayerMask{1u << layer}; }
  // Everything that is not a humanoid: terrain, bridge links, props.
  static constexpr engine::LayerMask ground() {
    return engine::LayerMask{~((1u << kSurvivors) | (1u << kZombies) | (1u << kEnemies))};
  }
  // Names the layers in the project's layer table, so masks can be built from names too.
  static void name() {
    engine::Layers::setName(kSurvivors, "Survivors");
    engine::Layers::setName(kZombies, "Zombies");
    engine::Layers::setName(kEnemies, "Enemies");
  }
};

}  // namespace Morn::Entities::Templates
