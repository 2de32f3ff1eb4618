/*
 * Parses the small markup language into styled spans and converts between UTF-8 and code points.
 * The parser scans bytes once, keeping a current style and a stack of the styles that open tags
 * replaced; text gathered so far is flushed as a span whenever a tag takes effect. A last pass
 * joins neighbours that ended up with the same style. Text that does not form a usable tag is
 * copied through as it stands.
 */
#include "engine/text/rich_text.h"

#include <charconv>
#include <optional>

namespace engine {

namespace {

std::optional<Color> parseHexColor(std::string_view v) {
  if (v.empty() || v[0] != '#') return std::nullopt;
  v.remove_prefix(1);
  if (v.size() != 6 && v.size() != 8) return std::nullopt;
  // Alpha starts at 255 and is overwritten only by the eight-digit form: #FF0000 gives bytes 255,
  // 0, 0, 255, and #FF000080 gives 255, 0, 0, 128.
  unsigned bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < v.size() / 2; ++i) {
    auto r = std::from_chars(v.data() + i * 2, v.data() + i * 2 + 2, bytes[i], 16);
    // from_chars stops quietly at the first bad digit, so "1G" would read as 1 without the check
    // that both characters were used.
    if (r.ec != std::errc() || r.ptr != v.data() + i * 2 + 2) return std::nullopt;
  }
  return Color(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
}

enum class TagKind { Color, Bold, Italic, Size, Uppercase };

struct Tag {
  TagKind kind;
  bool closing;
  std::optional<Color> color;
  int size = 0;
};

// Takes the text between the angle brackets. An empty result means the caller should show it as
// plain text; that covers unknown names, a closing tag with a value, and b, i or uppercase with
// one.
std::optional<Tag> parseTag(std::string_view body) {
  bool closing = !body.empty() && body[0] == '/';
  if (closing) body.remove_prefix(1);
  auto eq = body.find('=');
  std::string_view name = body.substr(0, eq);
  std::string_view value = eq == std::string_view::npos ? std::string_view{} : body.substr(eq + 1);
  if (closing && eq != std::string_view::npos) return std::nullopt;
  if (name == "b" && eq == std::string_view::npos) return Tag{TagKind::Bold, closing, {}, 0};
  if (name == "i" && eq == std::string_view::npos) return Tag{TagKind::Italic, closing, {}, 0};
  if (name == "uppercase" && eq == std::string_view::npos) return Tag{TagKind::Uppercase, closing, {}, 0};
  if (name == "color") {
    if (closing) return Tag{TagKind::Color, true, {}, 0};
    if (auto c = parseHexColor(value)) return Tag{TagKind::Color, false, c, 0};
    return std::nullopt;
  }
  if (name == "size") {
    if (closing) return Tag{TagKind::Size, true, {}, 0};
    int n = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be a positive number, so "12px", "0" and an empty value are refused.
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n <= 0) return std::nullopt;
    return Tag{TagKind::Size, false, {}, n};
  }
  return std::nullopt;
}

}  // namespace

std::vector<TextSpan> parseRichText(std::string_view text, const TextSpan& base, bool rich) {
  std::vector<TextSpan> out;
  TextSpan cur = base;
  cur.text.clear();
  if (!rich) {
    cur.text = std::string(text);
    if (!cur.text.empty()) out.push_back(cur);
    return out;
  }
  // One entry per open tag, holding the style to return to when it closes.
  struct Open {
    TagKind kind;
    TextSpan before;
  };
  std::vector<Open> stack;
  // Kept apart from the style because TextSpan has no such field. It is a depth, so closing an
  // inner uppercase tag leaves an outer one in force.
  int uppercase = 0;
  auto flush = [&] {
    if (!cur.text.empty()) out.push_back(cur);
    cur.text.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      auto end = text.find('>', i + 1);
      if (end != std::string_view::npos) {
        auto tag = parseTag(text.substr(i + 1, end - i - 1));
        bool applied = false;
        if (tag && !tag->closing) {
          flush();
          // Saved after the flush and before the change, so it holds the outer style with no text.
          stack.push_back({tag->kind, cur});
          if (tag->kind == TagKind::Bold) cur.bold = true;
          if (tag->kind == TagKind::Italic) cur.italic = true;
          if (tag->kind == TagKind::Color) cur.color = *tag->color;
          if (tag->kind == TagKind::Size) cur.size = tag->size;
          if (tag->kind == TagKind::Uppercase) ++uppercase;
          applied = true;
        } else if (tag && !stack.empty() && stack.back().kind == tag->kind) {
          // Reached only when the closing tag matches the innermost open one. In "<b><i>x</b>" the
          // top is italic, so "</b>" stays in the text and both styles run on to the end.
          flush();
          TextSpan restored = stack.back().before;
          restored.text.clear();
          cur = restored;
          if (stack.back().kind == TagKind::Uppercase) --uppercase;
          stack.pop_back();
          applied = true;
        }
        if (applied) {
          i = end + 1;
          continue;
        }
      }
    }
    // ASCII letters only: other scripts keep their own case rules.
    const char c = text[i];
    // A refused tag loses only its "<" to this step, and scanning resumes at the next character.
    // In "<x<b>" the body "x<b" is refused, "<x" is kept as text, and "<b>" then works as a tag.
    cur.text.push_back(uppercase > 0 && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    ++i;
  }
  flush();
  // Merge neighbours of equal style (a tag pair around nothing splits nothing).
  std::vector<TextSpan> merged;
  // Uppercase does not count as a style here: "a<uppercase>b</uppercase>" ends as the single span
  // "aB".
  for (auto& s : out) {
    if (!merged.empty() && merged.back().color == s.color && merged.back().bold == s.bold &&
        merged.back().italic == s.italic && merged.back().size == s.size)
      merged.back().text += s.text;
    else
      merged.push_back(std::move(s));
  }
  return merged;
}

std::string stripRichText(std::string_view text) {
  std::string out;
  // Uppercase tags still act on their letters before they vanish, so "<uppercase>ab</uppercase>"
  // gives "AB".
  for (auto& s : parseRichText(text, TextSpan{}, true)) out += s.text;
  return out;
}

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  // A byte yields at most one code point, so this is room enough.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      // Only one byte is skipped, so decoding picks up again at the next possible lead byte. A
      // three-byte sequence cut to E4 B8 gives two replacement characters.
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte; the loop adds six more per continuation byte. E4 B8
    // AD gives 4, then 0x138, then U+4E2D.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects values beyond Unicode's last code point, and surrogates, which are not characters in
    // UTF-8.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Picks the shortest form for the value: U+00E9 becomes C3 A9. The range is not checked, so the
// caller must pass a valid code point.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace engine
