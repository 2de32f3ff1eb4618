/*
 * Measures text for GUI styles and supplies the built-in look of the controls. A size query first
 * settles the font size, then lets GuiFont split the text into lines, and adds the padding last. A
 * style without its own size reads the shared skin at each call, so a change to the skin's size
 * shows in the next measurement.
 */
#include "engine/gui/gui_style.h"

#include <algorithm>

#include "engine/base/static_reset.h"
#include "engine/gui/gui_font.h"

namespace engine {

float GuiStyle::effectiveFontSize() const {
  return static_cast<float>(fontSize > 0 ? fontSize : gui::skin().fontSize);
}

float GuiStyle::lineHeight() const { return gui::GuiFont::lineHeight(effectiveFontSize()); }

Vec2 GuiStyle::calcSize(std::string_view text) const {
  const float size = effectiveFontSize();
  float w = 0.0f;
  auto lines = gui::GuiFont::layout(text, size, 0.0f);
  for (const auto& l : lines) w = std::max(w, l.width);
  // A trailing '\n' opens one more, empty line, so "a\n" measures two lines high.
  const float h = static_cast<float>(std::max<std::size_t>(lines.size(), 1)) * lineHeight();
  return {w + padding.horizontal(), h + padding.vertical()};
}

float GuiStyle::calcHeight(std::string_view text, float width) const {
  const float size = effectiveFontSize();
  // The given width includes padding, so 100 with 2 + 2 padding wraps at 96. The floor of 1 keeps
  // very narrow controls wrapping, because layout() takes 0 as no wrapping.
  const float wrap = wordWrap ? std::max(1.0f, width - padding.horizontal()) : 0.0f;
  const auto lines = gui::GuiFont::layout(text, size, wrap);
  return static_cast<float>(std::max<std::size_t>(lines.size(), 1)) * lineHeight() + padding.vertical();
}

const GuiStyleState& GuiStyle::state(bool on, bool pressed) const {
  if (on) return pressed ? onActive : onNormal;
  return pressed ? active : normal;
}

GuiSkin GuiSkin::builtIn() {
  GuiSkin s;
  const Color text{0.9f, 0.9f, 0.9f, 1.0f};
  const Color pressedText{1.0f, 1.0f, 1.0f, 1.0f};
  auto all = [](GuiStyle& st, Color c) { st.normal.textColor = st.active.textColor = st.onNormal.textColor = st.onActive.textColor = c; };

  all(s.label, text);
  s.label.padding = {2, 2, 1, 2};
  s.label.wordWrap = true;

  all(s.box, text);
  s.box.alignment = TextAnchor::UpperCenter;
  s.box.padding = {4, 4, 4, 4};
  s.box.normal.background = s.box.active.background = s.box.onNormal.background = s.box.onActive.background =
      Color{0.1f, 0.1f, 0.1f, 0.7f};

  all(s.button, text);
  s.button.active.textColor = s.button.onActive.textColor = pressedText;
  s.button.alignment = TextAnchor::MiddleCenter;
  s.button.padding = {6, 6, 3, 3};
  s.button.clipping = true;
  s.button.normal.background = Color{0.25f, 0.25f, 0.25f, 1.0f};
  s.button.active.background = Color{0.12f, 0.12f, 0.12f, 1.0f};
  s.button.onNormal.background = Color{0.35f, 0.35f, 0.35f, 1.0f};
  s.button.onActive.background = Color{0.2f, 0.2f, 0.2f, 1.0f};

  all(s.toggle, text);
  s.toggle.active.textColor = s.toggle.onActive.textColor = pressedText;
  s.toggle.alignment = TextAnchor::MiddleLeft;
  // Leaves room for the check box: 14 + 6 = 20 on the left. It is computed once here, so a later
  // change of the skin's fontSize does not move it.
  s.toggle.padding = {static_cast<float>(s.fontSize) + 6.0f, 0, 2, 2};
  s.toggle.checkMark = true;

  all(s.textField, text);
  s.textField.padding = {3, 3, 3, 3};
  s.textField.clipping = true;
  s.textField.normal.background = s.textField.active.background = Color{0.05f, 0.05f, 0.05f, 1.0f};
  s.textField.onNormal.background = s.textField.onActive.background = s.textField.normal.background;

  // Copies the finished text field, so this must follow its setup. The copy also overwrites the
  // name, which is set again below.
  s.textArea = s.textField;
  s.textArea.name = "textarea";
  s.textArea.wordWrap = true;
  return s;
}

namespace gui {
GuiSkin& skin() {
  static GuiSkin s = [] {
    // The hook calls skin() itself, so it may run only after this initialiser has finished. It
    // assigns into the same object, which keeps references to the skin valid.
    StaticReset::add("engine.gui.skin", [] { skin() = GuiSkin::builtIn(); });
    return GuiSkin::builtIn();
  }();
  return s;
}
}  // namespace gui

}  // namespace engine
