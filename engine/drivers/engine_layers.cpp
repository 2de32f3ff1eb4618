#include "engine/drivers/engine_layers.h"

#include "engine/loop/engine.h"
#include "engine/physics2d/physics_world.h"

namespace engine {

void installEngineLayers(Engine& engine) {
  registerPhysics2DTypes(engine.types());
  physics2d::install(engine);
}

}  // namespace engine
