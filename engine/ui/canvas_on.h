// The first live Canvas component of an object, found through the engine's type chain (a cast
// per component was a large share of every frame's canvas and pointer tests).
#pragma once

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;

[[nodiscard]] Canvas* canvasOn(const SceneObject& o);

}  // namespace engine::ui
