// Lays a (rich) text out into lines of runs: each run is one font and one style, measured
// with SDL2_ttf; lines wrap at spaces and between CJK characters. Also draws laid-out text.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/enum.h"
#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/base/text_anchor.h"
#include "engine/text/font_asset.h"
#include "engine/text/rich_text.h"

namespace engine {

class Texture2D;
class RenderDevice;

struct TextRun {
  std::string text;
  std::string fontPath;  // empty: no font could be opened (nothing drawn)
  int size = 14;
  bool bold = false;
  bool italic = false;
  Color color = Color::white();
  float x = 0;       // from the line's left edge
  float width = 0;
  float ascent = 0;
  float height = 0;
  // The rendering, kept by the first draw of this run.
  mutable std::shared_ptr<Texture2D> texture;
};

struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;
  float height = 0;   // line advance
  float ascent = 0;
  float top = 0;      // distance from the text block's top
};

struct TextLayoutSettings {
  std::shared_ptr<FontAsset> font;  // null: the default asset
  int fontSize = 14;
  Color color = Color::white();
  bool richText = true;
  bool wrap = false;
  float maxWidth = 0;    // used when wrap is on
  float lineSpacing = 1;
};

struct TextLayout {
  std::vector<TextLine> lines;
  Vec2 size;  // widest line, summed line heights
};

TextLayout layoutText(std::string_view text, const TextLayoutSettings& settings);

// Draws `layout` into `rect` (screen pixels, y up) aligned by `anchor`; `scale` converts
// layout pixels to screen pixels; `tint` multiplies every run colour.
void drawTextLayout(RenderDevice& device, const TextLayout& layout, Rect rect, TextAnchor anchor, float scale,
                    Color tint);

// The white rendering of one run (cached by text, font, size and style).
std::shared_ptr<Texture2D> runTexture(const TextRun& run);
void clearRunTextureCache();

}  // namespace engine
