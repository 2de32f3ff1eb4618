// Look and text metrics of immediate-mode GUI controls (font size, colours per state,
// alignment, wrapping, padding), and the skin holding the default style of each control.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/base/text_anchor.h"

namespace engine {

struct RectOffset {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

// One visual state: text colour and an optional solid background (what a 1x1 texture gives).
struct GuiStyleState {
  Color textColor = Color::black();
  std::optional<Color> background;
};

class GuiStyle {
 public:
  GuiStyle() = default;
  explicit GuiStyle(std::string name) : name(std::move(name)) {}

  std::string name;
  int fontSize = 0;  // 0: the skin's font size
  GuiStyleState normal;
  GuiStyleState active;    // pressed
  GuiStyleState onNormal;  // toggled on
  GuiStyleState onActive;  // toggled on and pressed
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  bool clipping = false;  // text cut at the content rectangle instead of overflowing
  RectOffset padding;
  bool checkMark = false;  // toggles draw a check box at the left edge

  // Font size actually used (the skin's when fontSize is 0).
  float effectiveFontSize() const;
  float lineHeight() const;
  // Size of `text` on one line per '\n' (no wrapping), padding included.
  Vec2 calcSize(std::string_view text) const;
  // Height of `text` wrapped (when wordWrap) at `width` (padding included); an empty text
  // is one line high.
  float calcHeight(std::string_view text, float width) const;

  const GuiStyleState& state(bool on, bool pressed) const;
};

// The default styles of the controls. Mutable: callers may tweak the shared skin.
struct GuiSkin {
  int fontSize = 14;
  GuiStyle label{"label"};
  GuiStyle box{"box"};
  GuiStyle button{"button"};
  GuiStyle toggle{"toggle"};
  GuiStyle textField{"textfield"};
  GuiStyle textArea{"textarea"};

  // The engine's built-in look.
  static GuiSkin builtIn();
};

namespace gui {
// The shared skin (reset to the built-in look between tests).
GuiSkin& skin();
}  // namespace gui

}  // namespace engine
