/*
 * Runs one engine through each layer in turn, putting physics, render, animation and audio types
 * into its type registry and calling install for the layers that have that step here.
 */
#include "engine/drivers/engine_layers.h"

#include "engine/anim/timeline_player.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/gui/gui_context.h"
#include "engine/loop/engine.h"
#include "engine/physics2d/physics_world.h"
#include "engine/ui/ui_module.h"

namespace engine {

void installEngineLayers(Engine& engine) {
  registerPhysics2DTypes(engine.types());
  physics2d::install(engine);
  registerRenderTypes(engine.types());
  ui::install(engine);
  gui::install(engine);
  registerAnimTypes(engine.types());
  audio::registerAudioTypes(engine.types());
  audio::install(engine);
}

}  // namespace engine
