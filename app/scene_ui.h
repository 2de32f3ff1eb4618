// Small builders for the game's own plain menu look: a canvas with its services, labels and
// buttons placed from the screen centre.
#pragma once
#include <string>

#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/core/scene_object.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/graphic.h"

namespace app {

inline constexpr engine::Color kInk{0.12f, 0.13f, 0.17f, 1};
inline constexpr engine::Color kPaper{0.93f, 0.91f, 0.86f, 1};
inline constexpr engine::Color kButton{0.42f, 0.62f, 0.55f, 1};
inline constexpr engine::Color kButtonQuiet{0.78f, 0.74f, 0.66f, 1};

// The scene's top object (services are looked up below it), with an event system and a canvas.
struct SceneFrame {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* canvas = nullptr;
};
SceneFrame makeFrame(engine::SceneBuilder& b, const std::string& rootName, bool withCanvas = true);

engine::RectTransform& place(engine::SceneObject& o, engine::Vec2 pos, engine::Vec2 size);
engine::ui::Text& label(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                        const std::string& text, engine::Vec2 pos, engine::Vec2 size, int fontSize);
// An image with a push button and a caption; the caller adds the click behaviour.
engine::SceneObject& button(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                            const std::string& caption, engine::Vec2 pos, engine::Color color = kButton);

}  // namespace app
