// Hooks the optional engine layers (physics, UI, GUI, animation, audio) into a fresh engine.
// Both drivers call it, so tests and the game run the same layers.
#pragma once

namespace engine {

class Engine;

void installEngineLayers(Engine& engine);

}  // namespace engine
