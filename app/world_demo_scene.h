// "WorldDemo": the construction view over a few static shapes (two cliffs, water, a rope and
// a crate), to look at the camera, the grid and the snapping cursor.
#pragma once
#include "engine/scene/scene_registry.h"

namespace demo {

inline constexpr const char* kWorldDemoSceneName = "WorldDemo";

void registerWorldDemoScene(engine::SceneRegistry& scenes);

}  // namespace demo
