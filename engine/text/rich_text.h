// Rich-text subset for UI texts: <color=#RRGGBB[AA]>, <b>, <i>, <size=n>, <uppercase> and
// their closing tags. A tag that is malformed or not closed in order is shown as plain text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/color.h"

namespace engine {

struct TextSpan {
  std::string text;
  Color color = Color::white();
  bool bold = false;
  bool italic = false;
  int size = 14;
  bool operator==(const TextSpan&) const = default;
};

// Splits `text` into styled spans starting from `base`; with rich == false the whole text
// is one span.
std::vector<TextSpan> parseRichText(std::string_view text, const TextSpan& base, bool rich);
// The text with every recognised tag removed.
std::string stripRichText(std::string_view text);

// UTF-8 helpers: invalid bytes decode to U+FFFD.
std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace engine
