// Immediate-mode GUI with absolute rectangles (GUI pixels, origin top-left, y down), drawn
// through ImGui. Controls are valid inside the GUI pass (onGui); measurement works anywhere.
#pragma once
#include <string>
#include <string_view>

#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/gui/gui_context.h"
#include "engine/gui/gui_style.h"

namespace engine::gui {

void label(const Rect& r, std::string_view text);
void label(const Rect& r, std::string_view text, const GuiStyle& style);
void box(const Rect& r, std::string_view text);
void box(const Rect& r, std::string_view text, const GuiStyle& style);
// True in the pass in which a click on the control ends (pressed and released over it).
bool button(const Rect& r, std::string_view text);
bool button(const Rect& r, std::string_view text, const GuiStyle& style);
// Returns the value after this pass (flipped by a click).
bool toggle(const Rect& r, bool value, std::string_view text);
bool toggle(const Rect& r, bool value, std::string_view text, const GuiStyle& style);
// Return the text after this pass's editing.
std::string textField(const Rect& r, std::string_view text);
std::string textField(const Rect& r, std::string_view text, const GuiStyle& style);
std::string passwordField(const Rect& r, std::string_view text);
std::string passwordField(const Rect& r, std::string_view text, const GuiStyle& style);
std::string textArea(const Rect& r, std::string_view text);
std::string textArea(const Rect& r, std::string_view text, const GuiStyle& style);

// A clipped, scrollable view over `position` showing `content` (content coordinates);
// controls until endScrollView() are placed in content coordinates. Returns the scroll
// offset after this pass's wheel and scroll-bar input. Scroll bars appear only where the
// content is larger than the view, unless forced.
Vec2 beginScrollView(const Rect& position, Vec2 scrollPosition, const Rect& content,
                     bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
void endScrollView();

// Measurement in the style's font (GUI units).
Vec2 calcSize(std::string_view text, const GuiStyle& style);
float calcHeight(std::string_view text, float width, const GuiStyle& style);

// Pass state. Depth is kept for callers that save and restore it; controls draw in call
// order. Color tints text and backgrounds; disabled controls are dimmed and ignore input.
int depth();
void setDepth(int depth);
Color color();
void setColor(Color c);
bool enabled();
void setEnabled(bool enabled);
// Uniform scale applied to every rectangle and font size (the GUI matrix).
float scale();
void setScale(float s);

}  // namespace engine::gui
