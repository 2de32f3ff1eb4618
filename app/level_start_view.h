// Where a level's view starts: far enough out that what the start shows a player (the actors,
// the anchors and the finish areas) lies on screen clear of the interface at the edges, at any
// window aspect; never nearer than the view's own start distance.
#pragma once
#include <optional>

#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"

namespace engine {
class SceneObject;
}
namespace Vt::GameSDK::CameraMovement2D {
class CameraMover;
}

namespace app {

// Parts of the screen (0..1 of its width or height) the start keeps clear: the top bar and the
// corner controls above, a little room at the sides and below.
struct LevelStartMargins {
  float sides = 0.04f;
  float below = 0.05f;
  float above = 0.2f;
};

// The plane area of the level's actors (survivors, enemies, vehicles, props), anchors and
// finish areas under `levelRoot`; none when it has none of them.
[[nodiscard]] std::optional<engine::Rect> levelStartContent(const engine::SceneObject& levelRoot);

// Where the view starts and how far out: around `centre` at the mover's present distance when
// `content` fits there within `margins`; otherwise over the middle of the content (across; the
// height stays) and as far out as it needs.
struct LevelStartFrame {
  engine::Vec2 centre;
  float distance = 0;
};
[[nodiscard]] LevelStartFrame levelStartFrame(const Vt::GameSDK::CameraMovement2D::CameraMover& mover,
                                              engine::Vec2 centre, engine::Rect content,
                                              const LevelStartMargins& margins = {});

}  // namespace app
