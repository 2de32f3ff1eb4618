/*
 * Resolves font files, opens them through SDL_ttf on demand and keeps the opened faces for reuse.
 * Paths, opened fonts, failed files and a version counter live in one process-wide state object,
 * created on first use. Font look-ups start SDL_ttf when needed, and setting changes move the
 * version so that laid-out text can notice them. Once that state is destroyed at exit, a flag
 * makes setters do nothing and font look-ups return null, while path queries fall back to the
 * candidate lists.
 */
#include "engine/text/font_asset.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace engine {

namespace {

// Closes a font opened by the cache; SDL_ttf must still be initialised when it runs.
struct FontCloser {
  void operator()(TTF_Font* f) const noexcept {
    if (f) TTF_CloseFont(f);
  }
};
using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;

// One opened face of a file; a file has few of them, so a list beats a key per look-up.
struct SizedFont {
  int size;
  bool bold;
  bool italic;
  FontHandle font;
};

// Set once the process-wide state below has been destroyed at exit; later calls (from other
// static destructors) see an empty cache instead of a destroyed object.
bool stateGone = false;

struct FontState {
  std::string defaultPath;
  std::string fallbackPath;
  // By file; the look-up takes the caller's path as it is, without building a key.
  std::map<std::string, std::vector<SizedFont>, std::less<>> open;
  // Paths that failed to open. No new size or style of such a file is tried until clear() empties
  // the set, which is what limits the error to one log line per file.
  std::set<std::string> failed;
  bool ttfUp = false;
  // Starts at 1 and only grows, so the 0 that version() returns after teardown never equals a live
  // value.
  std::uint64_t version = 1;

  FontState() = default;
  FontState(const FontState&) = delete;
  FontState& operator=(const FontState&) = delete;
  // Every font is closed before SDL_ttf shuts down (closing after TTF_Quit would touch the
  // released FreeType library).
  ~FontState() {
    // Done by hand because members are destroyed only after this body has run, which would be
    // after TTF_Quit.
    open.clear();
    failed.clear();
    if (ttfUp) TTF_Quit();
    ttfUp = false;
    stateGone = true;
  }
};

FontState& state() {
  static FontState s;
  return s;
}

void closeAll() {
  if (stateGone) return;
  auto& s = state();
  // SDL_ttf itself stays initialised, so the next look-up can open fonts straight away.
  s.open.clear();  // the handles close their fonts
  s.failed.clear();
}

bool ensureTtf() {
  if (stateGone) return false;
  auto& s = state();
  if (s.ttfUp) return true;
  if (TTF_Init() != 0) {
    Log::error(std::string("[FontCache] Unable to initialise SDL_ttf: ") + TTF_GetError());
    return false;
  }
  s.ttfUp = true;
  // The first successful start also hooks clear() into StaticReset; a program that never opens a
  // font registers nothing.
  static const bool registered = [] {
    StaticReset::add("engine.FontCache", [] { FontCache::clear(); });
    return true;
  }();
  (void)registered;
  return true;
}

std::string firstExisting(const std::vector<std::string>& candidates) {
  std::error_code ec;
  // The error_code overload makes an unreadable candidate count as absent instead of throwing.
  // With no match the result is an empty path, which FontCache::get() turns into null.
  for (const auto& c : candidates)
    if (std::filesystem::is_regular_file(c, ec)) return c;
  return {};
}

void appendChain(const FontAsset* f, std::vector<const FontAsset*>& out) {
  // Repeats are found by asset address, not by path, and this check also ends the recursion when
  // fallbacks refer back to each other. If A has fallbacks B and C, and B has D, the order is A,
  // B, D, C.
  if (!f || std::find(out.begin(), out.end(), f) != out.end()) return;
  out.push_back(f);
  for (const auto& fb : f->fallbacks) appendChain(fb.get(), out);
}

}  // namespace

const std::shared_ptr<FontAsset>& FontAsset::defaultAsset() {
  static std::shared_ptr<FontAsset> asset = [] {
    auto a = FontAsset::create("DejaVuSans", FontSettings::defaultFontPath());
    a->fallbacks.push_back(FontAsset::create("WenQuanYiMicroHei", FontSettings::fallbackFontPath()));
    return a;
  }();
  // Follow a changed setting without dropping references held by texts.
  if (asset->path() != FontSettings::defaultFontPath() ||
      (asset->fallbacks.size() == 1 && asset->fallbacks[0]->path() != FontSettings::fallbackFontPath())) {
    // The new values are copied into the existing object, so holders of the shared pointer see the
    // new paths. The copy also replaces the fallback list, which may release the old fallback
    // asset, so raw pointers from an earlier chain() should not be kept across this call.
    auto fresh = FontAsset::create("DejaVuSans", FontSettings::defaultFontPath());
    fresh->fallbacks.push_back(FontAsset::create("WenQuanYiMicroHei", FontSettings::fallbackFontPath()));
    *asset = *fresh;
  }
  return asset;
}

std::vector<const FontAsset*> FontAsset::chain() const {
  std::vector<const FontAsset*> out;
  appendChain(this, out);
  // An asset already reached through the fallbacks keeps its earlier place.
  appendChain(defaultAsset().get(), out);
  return out;
}

const std::vector<std::string>& FontSettings::defaultCandidates() {
  static const std::vector<std::string> c = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
      "/usr/local/share/fonts/DejaVuSans.ttf",
  };
  return c;
}

const std::vector<std::string>& FontSettings::fallbackCandidates() {
  static const std::vector<std::string> c = {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
      "/usr/share/fonts/TTF/wqy-microhei.ttc",
      "/usr/local/share/fonts/wqy-microhei.ttc",
  };
  return c;
}

std::string FontSettings::defaultFontPath() {
  if (stateGone) return firstExisting(defaultCandidates());
  auto& s = state();
  // Without an explicit setting the candidates are probed on disk at each call.
  return s.defaultPath.empty() ? firstExisting(defaultCandidates()) : s.defaultPath;
}

std::string FontSettings::fallbackFontPath() {
  if (stateGone) return firstExisting(fallbackCandidates());
  auto& s = state();
  return s.fallbackPath.empty() ? firstExisting(fallbackCandidates()) : s.fallbackPath;
}

void FontSettings::setDefaultFontPath(std::string path) {
  if (stateGone) return;
  state().defaultPath = std::move(path);
  ++state().version;
}
void FontSettings::setFallbackFontPath(std::string path) {
  if (stateGone) return;
  state().fallbackPath = std::move(path);
  ++state().version;
}

void FontSettings::reset() {
  if (stateGone) return;
  state().defaultPath.clear();
  state().fallbackPath.clear();
  ++state().version;
}

void FontSettings::fallbacksChanged() {
  if (stateGone) return;
  ++state().version;
}

std::uint64_t FontSettings::version() { return stateGone ? 0 : state().version; }

TTF_Font* FontCache::get(const std::string& path, int pixelSize, bool bold, bool italic) {
  if (path.empty() || pixelSize <= 0 || !ensureTtf()) return nullptr;
  auto& s = state();
  auto file = s.open.find(path);
  if (file != s.open.end())
    for (const SizedFont& f : file->second)
      if (f.size == pixelSize && f.bold == bold && f.italic == italic) return f.font.get();
  // Checked after the opened faces, so sizes opened before a failure are still served.
  if (s.failed.contains(path)) return nullptr;
  FontHandle f(TTF_OpenFont(path.c_str(), pixelSize));
  if (!f) {
    Log::error("[FontCache] Unable to open font \"" + path + "\": " + TTF_GetError());
    s.failed.insert(path);
    return nullptr;
  }
  TTF_SetFontStyle(f.get(), (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
  if (file == s.open.end()) file = s.open.try_emplace(path).first;
  // Growing the list moves the handles but not the fonts they own, so pointers handed out earlier
  // stay valid.
  TTF_Font* opened = f.get();
  file->second.push_back({pixelSize, bold, italic, std::move(f)});
  return opened;
}

bool FontCache::providesGlyph(const std::string& path, char32_t cp) {
  // Which characters a font covers does not depend on its size, so one fixed size answers for all
  // of them.
  TTF_Font* f = get(path, 16);
  return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0;
}

void FontCache::clear() {
  // Explicit font paths are dropped along with the fonts, and the version moves.
  closeAll();
  FontSettings::reset();
}

}  // namespace engine
