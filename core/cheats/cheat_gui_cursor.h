// The layout cursor with which cheat-menu panels and custom content methods place their rows
// (GUI units, y grows downwards), and the row metrics they size them with.
#pragma once
#include <string_view>

#include "engine/base/math/rect.h"
#include "engine/gui/gui_style.h"

namespace Vt::Essentials::CheatGui {

struct Cursor {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;

  void Indent(float offset) {
    x += offset;
    width -= offset;
  }
  engine::Rect Allocate(float height) {
    const engine::Rect r{x, y, width, height};
    y += height;
    return r;
  }
  // The style's height for the text at the cursor's width (an empty text for none).
  engine::Rect Allocate(const engine::GuiStyle& style, std::string_view text = {}) {
    return Allocate(style.calcHeight(text, width));
  }
  // From the cursor down to bottom; the cursor stays.
  engine::Rect Background(float bottom) const { return engine::Rect{x, y, width, bottom - y}; }
};

// Recomputed on every use, since the screen density may change.
float ScaleFactor();
float lineHeight();
float buttonHeight();

}  // namespace Vt::Essentials::CheatGui
