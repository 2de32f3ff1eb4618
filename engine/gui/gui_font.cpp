#include "engine/gui/gui_font.h"

#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <memory>

#include "engine/base/log.h"

namespace engine::gui {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Rasterised large and scaled down, so small and large style sizes both read well.
constexpr float kAtlasSize = 32.0f;
// Latin, Greek, Cyrillic, general punctuation, arrows, geometric shapes (the debug screens
// label buttons with arrows and Greek letters).
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x0400, 0x04FF,
                           0x2000, 0x206F, 0x2190, 0x21FF, 0x25A0, 0x25FF, 0};

struct Shared {
  ImFontAtlas atlas;
  ImFont* font = nullptr;
  std::string path;
  bool built = false;
  // Rasterising the glyphs takes a good part of a headless start-up, so only on first use.
  void build() {
    if (built) return;
    built = true;
    if (std::filesystem::exists(kFontPath)) {
      font = atlas.AddFontFromFileTTF(kFontPath, kAtlasSize, nullptr, kRanges);
      if (font) path = kFontPath;
    }
    if (!font) {
      Log::warning(std::string("GUI font not found at ") + kFontPath + "; using the built-in font.");
      font = atlas.AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
  }
};

Shared& unbuilt() {
  static Shared s;
  return s;
}

Shared& shared() {
  Shared& s = unbuilt();
  s.build();
  return s;
}

}  // namespace

ImFontAtlas& GuiFont::atlas() { return shared().atlas; }
ImFontAtlas& GuiFont::unbuiltAtlas() { return unbuilt().atlas; }
bool GuiFont::isBuilt() { return unbuilt().built; }
ImFont& GuiFont::font() { return *shared().font; }
const std::string& GuiFont::path() { return shared().path; }

float GuiFont::lineHeight(float fontSize) {
  const ImFont& f = font();
  return (f.Ascent - f.Descent) * fontSize / f.FontSize;
}

float GuiFont::width(std::string_view text, float fontSize) {
  if (text.empty()) return 0.0f;
  ImFont& f = font();
  return f.CalcTextSizeA(fontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

std::vector<TextLine> GuiFont::layout(std::string_view text, float fontSize, float wrapWidth) {
  std::vector<TextLine> lines;
  ImFont& f = font();
  const float scale = fontSize / f.FontSize;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (wrapWidth > 0.0f && !para.empty()) {
      const char* p = para.data();
      const char* end = para.data() + para.size();
      while (p < end) {
        const char* brk = f.CalcWordWrapPositionA(scale, p, end, wrapWidth);
        if (brk == p) ++brk;  // always make progress
        while (brk < end && (*brk & 0xC0) == 0x80) ++brk;  // never split a UTF-8 sequence
        std::string_view line(p, static_cast<std::size_t>(brk - p));
        // Trailing blanks of a wrapped line do not count towards its width.
        std::string_view shown = line;
        while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
        lines.push_back({shown, width(shown, fontSize)});
        p = brk;
        while (p < end && *p == ' ') ++p;
      }
    } else {
      lines.push_back({para, width(para, fontSize)});
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace engine::gui
