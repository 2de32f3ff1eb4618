/*
 * Fills numbered tokens such as {0} in a pattern, either given directly or looked up by
 * localisation key, and reports the current language. localizedFormat fetches and unescapes the
 * text, then passes it to formatTokens.
 */
#include "core/ui_texts/localized_format.h"

#include "core/localisation/localizer.h"
#include "core/ui_texts/text_tokens.h"
#include "utils/string_helper.h"

namespace Vt::Essentials {

std::string formatTokens(std::string_view pattern, std::span<const std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t from = 0;
  while (from < pattern.size()) {
    const size_t open = pattern.find('{', from);
    if (open == std::string_view::npos) break;
    size_t close = open + 1;
    size_t index = 0;
    // Reads at most three digits, so index stays below 1000 and cannot overflow; {1234} remains
    // literal text.
    while (close < pattern.size() && pattern[close] >= '0' && pattern[close] <= '9' && close - open <= 3)
      index = index * 10 + size_t(pattern[close++] - '0');
    const bool token = close > open + 1 && close < pattern.size() && pattern[close] == '}' && index < values.size();
    out.append(pattern, from, open - from);
    if (token) {
      out.append(values[index]);
      from = close + 1;
    } else {
      // Only the brace is copied and scanning resumes right after it, so "{{0}" with value x gives
      // "{x".
      out.push_back('{');
      from = open + 1;
    }
  }
  if (from < pattern.size()) out.append(pattern, from);
  return out;
}

std::string localizedFormat(std::string_view key, std::span<const std::string_view> values) {
  if (UITextTokens::isBlank(key)) return {};
  // Unescaping comes before filling in, so escape sequences inside the values are left as they
  // are.
  return formatTokens(StringHelper::unescape(Localizer::text(key)), values);
}

LanguageId currentLanguage() {
  // Checked first so that instance() is not called when there is no localizer.
  if (!Localizer::doesSingletonInstanceExist()) return LanguageId::None;
  return Localizer::instance()->CurrentLanguage();
}

}  // namespace Vt::Essentials
