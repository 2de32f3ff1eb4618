// A small start scene built in code: a state button that switches the "Demo" layer to "B",
// one that goes back, and a text that follows the layer. It stays out of the real start scene.
#pragma once
#include <string>

#include "engine/base/math/vec2.h"
#include "engine/scene/scene_registry.h"

namespace demo {

inline constexpr const char* kDemoSceneName = "DemoStart";
inline constexpr const char* kDemoLayer = "Demo";

// Screen positions (pixels from the bottom-left, at 800 x 600) of the two buttons' centres,
// for scripted input; they are placed relative to the screen centre.
engine::Vec2 demoButtonOffset(bool toB);
// Offset of the button that opens the world demo.
inline constexpr engine::Vec2 kWorldDemoButtonOffset{0, -250};

void registerDemoScene(engine::SceneRegistry& scenes, int buildIndex);

}  // namespace demo
