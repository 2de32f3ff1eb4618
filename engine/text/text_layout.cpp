/*
 * Lays out rich text into lines of runs and draws them as textured quads. The text is parsed into
 * spans, decoded into one atom per code point with its font chosen, broken into lines, and grouped
 * into runs that share a span and a font. Positions are kept unscaled and relative to the block's
 * top and the line's left edge; anchor, scale and tint come in only at drawing. Run textures are
 * rendered on first draw and shared through a cache keyed by text, font, size and style.
 */
#include "engine/text/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/render_device.h"
#include "engine/render/texture_2d.h"

namespace engine {

namespace {

// Breaks are allowed on either side of these characters, as such text has no spaces between words.
// The ranges also take in kana, Hangul syllables and full-width forms.
bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// The font pointer refers to the path inside a FontAsset of the chain, so that asset must outlive
// the atom. It is null when no font of the chain can be opened.
struct Atom {
  char32_t cp;
  std::size_t span;
  const std::string* font;
};

// The first font of the chain that has the glyph; the first openable font otherwise.
const std::string* pickFont(const std::vector<const FontAsset*>& chain, char32_t cp) {
  const std::string* firstOpen = nullptr;
  for (const FontAsset* f : chain) {
    if (f->path().empty() || !FontCache::get(f->path(), 16)) continue;
    // Spaces and newlines settle for this first usable font without a glyph test.
    if (!firstOpen) firstOpen = &f->path();
    if (cp == U'\n' || cp == U' ' || FontCache::providesGlyph(f->path(), cp)) return &f->path();
  }
  return firstOpen;
}

struct Measured {
  float width = 0, ascent = 0, height = 0;
};

// Ascent and height are filled even for empty text, which is how an empty line gets its height.
// Without a usable font all three values stay 0.
Measured measure(const std::string& text, const std::string* font, const TextSpan& s) {
  Measured m;
  if (!font) return m;
  TTF_Font* f = FontCache::get(*font, s.size, s.bold, s.italic);
  if (!f) return m;
  int w = 0, h = 0;
  if (!text.empty()) TTF_SizeUTF8(f, text.c_str(), &w, &h);
  m.width = static_cast<float>(w);
  m.ascent = static_cast<float>(TTF_FontAscent(f));
  m.height = static_cast<float>(TTF_FontLineSkip(f));
  return m;
}

// Builds the runs of atoms [from, to) into a line.
TextLine buildLine(const std::vector<Atom>& atoms, std::size_t from, std::size_t to, const std::vector<TextSpan>& spans,
                   const std::vector<const FontAsset*>& chain, int baseSize, float lineSpacing) {
  TextLine line;
  std::size_t i = from;
  while (i < to) {
    // A run extends while span and font stay the same and is measured as one string, so spacing
    // between its letters is included.
    std::size_t j = i;
    std::string text;
    while (j < to && atoms[j].span == atoms[i].span && atoms[j].font == atoms[i].font) appendUtf8(text, atoms[j++].cp);
    const TextSpan& s = spans[atoms[i].span];
    Measured m = measure(text, atoms[i].font, s);
    TextRun run;
    run.text = std::move(text);
    // An empty path marks a run without a font; it has no width, and runTexture() returns null for
    // it.
    run.fontPath = atoms[i].font ? *atoms[i].font : std::string();
    run.size = s.size;
    run.bold = s.bold;
    run.italic = s.italic;
    run.color = s.color;
    run.x = line.width;
    run.width = m.width;
    run.ascent = m.ascent;
    run.height = m.height;
    line.width += m.width;
    line.ascent = std::max(line.ascent, m.ascent);
    line.height = std::max(line.height, m.height);
    line.runs.push_back(std::move(run));
    i = j;
  }
  if (line.runs.empty()) {
    // An empty line still advances by the base font's line height.
    TextSpan s;
    s.size = baseSize;
    Measured m = measure(std::string(), pickFont(chain, U' '), s);
    line.ascent = m.ascent;
    line.height = m.height;
  }
  // Spacing scales the line's advance but not its ascent, so the extra room falls below the text.
  line.height *= lineSpacing;
  return line;
}

float atomsWidth(const std::vector<Atom>& atoms, std::size_t from, std::size_t to, const std::vector<TextSpan>& spans,
                 const std::vector<const FontAsset*>& chain) {
  if (from >= to) return 0;
  // The base size and spacing passed here affect only heights, so any values would do. Building
  // the line gives the same width that pushLine() will get for these atoms.
  return buildLine(atoms, from, to, spans, chain, 14, 1).width;
}

}  // namespace

TextLayout layoutText(std::string_view text, const TextLayoutSettings& st) {
  TextLayout out;
  const FontAsset* primary = st.font ? st.font.get() : FontAsset::defaultAsset().get();
  const auto chain = primary->chain();
  TextSpan base;
  base.color = st.color;
  // FontCache::get() refuses sizes below 1.
  base.size = std::max(1, st.fontSize);
  const auto spans = parseRichText(text, base, st.richText);

  std::vector<Atom> atoms;
  for (std::size_t si = 0; si < spans.size(); ++si)
    for (char32_t cp : decodeUtf8(spans[si].text)) atoms.push_back({cp, si, pickFont(chain, cp)});

  // Adds atoms [from, to) as the next line, placed below the earlier ones, and widens the block to
  // fit. A line of spaces only is trimmed to nothing and gets the base font's height.
  auto pushLine = [&](std::size_t from, std::size_t to) {
    // Trailing spaces do not count towards the line width.
    std::size_t end = to;
    while (end > from && atoms[end - 1].cp == U' ') --end;
    TextLine line = buildLine(atoms, from, end, spans, chain, base.size, st.lineSpacing);
    line.top = out.size.y;
    out.size.y += line.height;
    out.size.x = std::max(out.size.x, line.width);
    out.lines.push_back(std::move(line));
  };

  std::size_t lineStart = 0;
  std::size_t i = 0;
  // Runs one step past the last atom, so the end of the text closes a line just as a newline does.
  // Empty text gives one empty line, and "a\n" gives two lines.
  while (i <= atoms.size()) {
    if (i == atoms.size() || atoms[i].cp == U'\n') {
      if (!st.wrap || st.maxWidth <= 0) {
        pushLine(lineStart, i);
      } else {
        // Greedy fill: words end after a space or around a CJK character.
        std::size_t start = lineStart, lastBreak = lineStart;
        for (std::size_t k = lineStart; k < i; ++k) {
          bool breakAfter = atoms[k].cp == U' ' || isCjk(atoms[k].cp) || (k + 1 < i && isCjk(atoms[k + 1].cp));
          if (!breakAfter && k + 1 != i) continue;
          std::size_t end = k + 1;
          std::size_t visibleEnd = end;
          while (visibleEnd > start && atoms[visibleEnd - 1].cp == U' ') --visibleEnd;
          // When the text up to this break is too wide, the line ends at the previous break. With
          // 10-unit characters and a limit of 55, "aa bb cc" passes at "aa bb" (50), fails at 80,
          // and splits before "cc". If there is no earlier break on the line, a word that is too
          // long stays whole and overflows.
          if (lastBreak > start && atomsWidth(atoms, start, visibleEnd, spans, chain) > st.maxWidth) {
            pushLine(start, lastBreak);
            start = lastBreak;
          }
          lastBreak = end;
        }
        // The remainder is always pushed, so an empty paragraph still takes up a line.
        pushLine(start, i);
      }
      lineStart = i + 1;
    }
    ++i;
  }
  return out;
}

namespace {
using RunKey = std::tuple<std::string, std::string, int, bool, bool>;
std::map<RunKey, std::shared_ptr<Texture2D>>& runCache() {
  static std::map<RunKey, std::shared_ptr<Texture2D>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<Texture2D> runTexture(const TextRun& run) {
  if (run.text.empty() || run.fontPath.empty()) return nullptr;
  auto& cache = runCache();
  // Colour is left out of the key: glyphs are rendered white and coloured when drawn, so one
  // texture serves all tints.
  RunKey key{run.text, run.fontPath, run.size, run.bold, run.italic};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  TTF_Font* f = FontCache::get(run.fontPath, run.size, run.bold, run.italic);
  if (!f) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  auto tex = std::make_shared<Texture2D>(rgba->w, rgba->h);
  std::vector<Color32> px(static_cast<std::size_t>(rgba->w) * rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may be larger than width times four bytes.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(px.data() + static_cast<std::size_t>(y) * rgba->w, static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  tex->setPixels(std::move(px));
  // Runs that already hold a texture share its ownership, so emptying the cache does not take it
  // from them.
  if (cache.size() > 1024) cache.clear();  // bounded; texts that stay visible re-render once
  cache.emplace(std::move(key), tex);
  return tex;
}

// Affects later look-ups only; layouts that were already drawn keep the textures stored in their
// runs.
void clearRunTextureCache() { runCache().clear(); }

void drawTextLayout(RenderDevice& device, const TextLayout& layout, Rect rect, TextAnchor anchor, float scale,
                    Color tint) {
  const int a = static_cast<int>(anchor);
  // Anchor 5, for example, gives h = 2 and v = 1, which is right and middle.
  const int h = a % 3, v = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float blockH = layout.size.y * scale;
  // Y grows upwards, so this is the block's upper edge. For a rect from 0 to 100 and a block 40
  // high it is 100, 70 or 40.
  float top = v == 0 ? rect.yMax() : v == 1 ? rect.center().y + blockH / 2 : rect.yMin() + blockH;
  for (const TextLine& line : layout.lines) {
    const float lw = line.width * scale;
    float left = h == 0 ? rect.xMin() : h == 1 ? rect.center().x - lw / 2 : rect.xMax() - lw;
    float lineTop = top - line.top * scale;
    for (const TextRun& run : line.runs) {
      // Stored in the run, so later draws skip the cache. A failed render leaves it null and is
      // tried again at the next draw.
      if (!run.texture) run.texture = runTexture(run);
      const std::shared_ptr<Texture2D>& tex = run.texture;
      if (!tex) continue;
      float x0 = std::round(left + run.x * scale);
      // Lowers runs with a smaller ascent so that all baselines meet: with ascents of 20 and 15,
      // the smaller run starts 5 units lower at scale 1. Rounding places the corner on a whole
      // unit, which keeps glyphs sharp.
      float y1 = std::round(lineTop - (line.ascent - run.ascent) * scale);
      // The quad takes its size from the texture rather than the measured run, so the glyphs are
      // not stretched.
      float x1 = x0 + tex->width() * scale, y0 = y1 - tex->height() * scale;
      device.drawQuad(tex, {Vec2{x0, y0}, Vec2{x0, y1}, Vec2{x1, y1}, Vec2{x1, y0}}, run.color * tint);
    }
  }
}

}  // namespace engine
