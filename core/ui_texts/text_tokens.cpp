/*
 * Tells whether a text is blank and fills "{0}" tokens, building a new text and leaving the given
 * one as it is.
 */
#include "core/ui_texts/text_tokens.h"

namespace Vt::Essentials::UITextTokens {

bool isBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  }
  return true;
}

std::string replaceToken(std::string_view pattern, std::string_view value) {
  static constexpr std::string_view token = "{0}";
  std::string out;
  out.reserve(pattern.size() + value.size());
  size_t from = 0;
  // The search resumes in the pattern behind the replaced token, so a value that itself contains
  // "{0}" is not expanded again.
  for (size_t at = pattern.find(token); at != std::string_view::npos; at = pattern.find(token, from)) {
    out.append(pattern, from, at - from);
    out.append(value);
    from = at + token.size();
  }
  out.append(pattern, from);
  return out;
}

}  // namespace Vt::Essentials::UITextTokens
