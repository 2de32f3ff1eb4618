// Localized texts with values in them: the pattern of a text id, unescaped, with "{0}", "{1}",
// ... replaced by the given values in order ("Budget: {0}" with 120 gives "Budget: 120").
#pragma once
#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "core/localisation/language_id.h"

namespace Vt::Essentials {

// `pattern` with every "{i}" replaced by the i-th value; a token without a value stays as it is.
[[nodiscard]] std::string formatTokens(std::string_view pattern, std::span<const std::string_view> values);
[[nodiscard]] inline std::string formatTokens(std::string_view pattern, std::initializer_list<std::string_view> values) {
  return formatTokens(pattern, std::span<const std::string_view>(values.begin(), values.size()));
}

// The localized, unescaped text of `key` with its tokens filled; the empty text for a blank key.
[[nodiscard]] std::string localizedFormat(std::string_view key, std::span<const std::string_view> values = {});
[[nodiscard]] inline std::string localizedFormat(std::string_view key, std::initializer_list<std::string_view> values) {
  return localizedFormat(key, std::span<const std::string_view>(values.begin(), values.size()));
}

// The language in force (None without a localizer): texts that build themselves compare it to
// refresh on a language change without re-reading their text every frame.
[[nodiscard]] LanguageId currentLanguage();

// Values of any integer type or text, for the variadic form below.
inline std::string tokenValue(std::string_view text) { return std::string(text); }
inline std::string tokenValue(const char* text) { return text != nullptr ? std::string(text) : std::string(); }
template <std::integral I>
std::string tokenValue(I value) {
  return std::to_string(value);
}

// localizedText("LC_INGAME_BUDGET", left) and the like: each value is an integer or a text.
template <class... Values>
[[nodiscard]] std::string localizedText(std::string_view key, const Values&... values) {
  if constexpr (sizeof...(Values) == 0) {
    return localizedFormat(key);
  } else {
    const std::string texts[] = {tokenValue(values)...};
    std::string_view views[sizeof...(Values)];
    for (size_t i = 0; i < sizeof...(Values); ++i) views[i] = texts[i];
    return localizedFormat(key, std::span<const std::string_view>(views));
  }
}

}  // namespace Vt::Essentials
