// Parses JSON text without throwing: every fault the parser finds (a syntax error, a number
// beyond a double such as 1e999, text that is not UTF-8) comes back with its line, so a file
// can be reported as "file:line: reason" instead of aborting on an unexpected exception kind.
#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonFault {
  int line = 1;
  std::string reason;  // the parser's text, without its "[json.exception...]" prefix
};

// The 1-based line of byte `offset` of `text`.
[[nodiscard]] inline int lineAtOffset(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> the
// part after the bracket.
[[nodiscard]] inline std::string jsonReason(const char* what) {
  std::string text = what;
  if (text.rfind("[json.exception.", 0) == 0)
    if (auto close = text.find("] "); close != std::string::npos) text = text.substr(close + 2);
  return text;
}

namespace detail {
// The library's tree builder, told not to throw and to keep where the fault was.
template <class Json>
class JsonTreeBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit JsonTreeBuilder(Json& out) : nlohmann::detail::json_sax_dom_parser<Json>(out, false) {}
  template <class Exception>
  bool parse_error(std::size_t position, const std::string&, const Exception& ex) {
    if (!fault) fault = std::make_pair(position, jsonReason(ex.what()));
    return false;
  }
  std::optional<std::pair<std::size_t, std::string>> fault;
};
}  // namespace detail

// Fills `out` and returns nothing, or returns the first fault (`out` is then unspecified).
template <class Json = nlohmann::json>
[[nodiscard]] std::optional<JsonFault> parseJson(std::string_view text, Json& out) {
  out = Json();
  detail::JsonTreeBuilder<Json> builder(out);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
  if (ok && !builder.fault) return std::nullopt;
  if (!builder.fault) return JsonFault{1, "not valid JSON"};
  // The parser counts the offending byte itself, one past where it stopped.
  const std::size_t at = builder.fault->first > 0 ? builder.fault->first - 1 : 0;
  return JsonFault{lineAtOffset(text, at), builder.fault->second};
}

}  // namespace engine
