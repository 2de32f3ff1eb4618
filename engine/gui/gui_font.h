// The GUI's font (DejaVu Sans when installed, else ImGui's built-in font), shared by every
// GUI context and used for text measurement also outside a GUI pass.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine::gui {

struct TextLine {
  std::string_view text;
  float width = 0.0f;
};

class GuiFont {
 public:
  // The shared atlas, built (fonts loaded, glyphs rasterised) on first use.
  static ImFontAtlas& atlas();
  // The same atlas, not built yet when nothing has drawn or measured text: GUI contexts hold
  // it from their creation but need its glyphs only once something draws.
  static ImFontAtlas& unbuiltAtlas();
  static bool isBuilt();
  static ImFont& font();
  // Path of the loaded font file; empty for the built-in font.
  static const std::string& path();

  static float lineHeight(float fontSize);
  // Width of one line of text (no wrapping).
  static float width(std::string_view text, float fontSize);
  // Splits at '\n' and, when wrapWidth > 0, at word boundaries so no line is wider than
  // wrapWidth (a single long word still gets its own line).
  static std::vector<TextLine> layout(std::string_view text, float fontSize, float wrapWidth);
};

}  // namespace engine::gui
