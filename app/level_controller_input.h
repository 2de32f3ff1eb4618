// The level scene's controller and keyboard use: the build and the run take shortcuts on the
// HUD buttons (their glyphs shown under the controller); the pause, the tactic stop and the
// finish screen are walked with the pad or the keys.
#pragma once

namespace engine {
class SceneBuilder;
}

namespace app {

struct SceneFrame;

void buildLevelControllerInput(engine::SceneBuilder& b, const SceneFrame& f);
// The options opened from the pause: their button in the pause and the screen's own controls.
void buildLevelOptionsNavigation(engine::SceneBuilder& b, const SceneFrame& f);

}  // namespace app
