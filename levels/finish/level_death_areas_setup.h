// The level file's death areas kill: once the level is read, each gets a death zone, so a
// humanoid that falls into one dies at once (and a survivor lost this way makes the level lost).
#pragma once

namespace engine {
class SceneObject;
}

namespace Vt::GameSDK::Levels {

// Gives every death area below `root` a death zone (none added twice); answers how many it made.
int equipDeathAreas(engine::SceneObject& root);

}  // namespace Vt::GameSDK::Levels
