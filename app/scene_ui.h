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
// One look for every screen: paper panels with an ink edge over the world or the menu, a red
// one for what went wrong, a gold mark for a badge.
inline constexpr engine::Color kPanel{0.95f, 0.93f, 0.88f, 0.94f};
inline constexpr engine::Color kPanelEdge{0.24f, 0.27f, 0.32f, 0.9f};
inline constexpr engine::Color kAlert{0.66f, 0.16f, 0.12f, 1};
inline constexpr engine::Color kGood{0.10f, 0.45f, 0.20f, 1};
inline constexpr engine::Color kBadge{0.89f, 0.68f, 0.16f, 1};
// Font sizes: screen titles, headings, body text, small print.
inline constexpr int kFontTitle = 34;
inline constexpr int kFontHeading = 26;
inline constexpr int kFontBody = 20;
inline constexpr int kFontSmall = 16;
// Every canvas lays out a 1280x720 reference area, scaled to fit the window.
inline constexpr engine::Vec2 kReferenceSize{1280, 720};

// The scene's top object (services are looked up below it), with an event system and a canvas.
struct SceneFrame {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* canvas = nullptr;
};
SceneFrame makeFrame(engine::SceneBuilder& b, const std::string& rootName, bool withCanvas = true);

engine::RectTransform& place(engine::SceneObject& o, engine::Vec2 pos, engine::Vec2 size);
engine::ui::Text& label(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                        const std::string& text, engine::Vec2 pos, engine::Vec2 size, int fontSize);
// Pins `o` to a point of a full-screen parent (`anchor` (0, 0) bottom left, (1, 1) top right)
// so that on the reference screen its centre lies `centre` from the screen's centre; on any
// other it keeps that distance to the anchored edge or corner.
engine::RectTransform& pin(engine::SceneObject& o, engine::Vec2 anchor, engine::Vec2 centre, engine::Vec2 size);
// A panel of the common look (paper with a thin ink edge) placed from the parent's centre.
engine::SceneObject& panel(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                           engine::Vec2 pos, engine::Vec2 size, engine::Color color = kPanel);
// Sizes a button made by `button` and its caption together.
void resizeButton(engine::SceneObject& button, engine::Vec2 size, int fontSize = 22);
// An image with a push button and a caption; the caller adds the click behaviour.
engine::SceneObject& button(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                            const std::string& caption, engine::Vec2 pos, engine::Color color = kButton);

}  // namespace app
