// Fonts for UI text: a FontAsset names a TTF file and an ordered fallback list (a glyph comes
// from the first font that has it); FontSettings finds the default and the CJK fallback files.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontAsset {
 public:
  FontAsset(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
  static std::shared_ptr<FontAsset> create(std::string name, std::string path) {
    return std::make_shared<FontAsset>(std::move(name), std::move(path));
  }
  // DejaVu Sans with the CJK font as its fallback (one shared instance).
  static const std::shared_ptr<FontAsset>& defaultAsset();

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  // Settable at run time; consulted in order after this font.
  std::vector<std::shared_ptr<FontAsset>> fallbacks;

  // The fonts to try for a glyph: this one, its fallbacks (depth first, no repeats), then the
  // default font and its fallbacks.
  std::vector<const FontAsset*> chain() const;

 private:
  std::string name_;
  std::string path_;
};

// Where the default fonts live. An explicit setting wins; otherwise the first existing file of
// a fixed candidate list (no fontconfig).
class FontSettings {
 public:
  static std::string defaultFontPath();
  static std::string fallbackFontPath();
  static void setDefaultFontPath(std::string path);
  static void setFallbackFontPath(std::string path);
  static const std::vector<std::string>& defaultCandidates();
  static const std::vector<std::string>& fallbackCandidates();
  static void reset();
  // Call after changing a font asset's fallback list at run time: texts lay out again.
  static void fallbacksChanged();
  // Moves whenever a setting above changes, so laid-out text knows to lay out again.
  [[nodiscard]] static std::uint64_t version();
};

// Opened fonts by (file, pixel size, bold, italic). Main thread only. The cache owns every font
// it opens: clear() closes them all, and at exit they are closed before SDL_ttf shuts down. A
// returned pointer stays valid until the next clear().
class FontCache {
 public:
  // Null (logged once per file) when the file cannot be opened.
  static TTF_Font* get(const std::string& path, int pixelSize, bool bold = false, bool italic = false);
  static bool providesGlyph(const std::string& path, char32_t codepoint);
  static void clear();
};

}  // namespace engine
