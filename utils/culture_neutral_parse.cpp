/*
 * Turns text into numbers in two stages. A shared cleaner trims white space, checks the syntax and
 * rebuilds the digits as plain text, and std::from_chars then converts that text, so the device's
 * locale never picks the decimal point. The try functions report malformed text as nullopt, while
 * the CultureNeutralParse wrappers call them and throw engine::FormatError instead. Floating
 * results that overflow become infinities, but an integer out of range counts as a failure.
 */
#include "utils/culture_neutral_parse.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/exceptions.h"

namespace Vt::Essentials {
namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's text, so it must not outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Checks the syntax and produces a text from_chars accepts (no '+', no group separators).
struct Cleaned {
  std::string text;
  bool negative = false;
  bool special = false;
  double specialValue = 0;
  long approxMagnitude = 0;  // decimal exponent estimate, for out-of-range answers
};

// Returns nullopt on the first syntax error. For a special value the text stays empty and only
// specialValue counts, so callers must test special before reading text.
std::optional<Cleaned> clean(std::string_view text, NumberSyntax syntax) {
  std::string_view s = trim(text);
  Cleaned out;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    out.negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  if (syntax.allowDecimal) {
    if (equalsIgnoreCase(s, "Infinity")) {
      out.special = true;
      out.specialValue = out.negative ? -std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::infinity();
      return out;
    }
    if (equalsIgnoreCase(s, "NaN")) {
      out.special = true;
      out.specialValue = std::numeric_limits<double>::quiet_NaN();
      return out;
    }
  }
  // Only a minus is copied, because from_chars rejects a leading plus.
  if (out.negative) out.text.push_back('-');
  size_t i = 0;
  int intDigits = 0, fracDigits = 0;
  // Commas are skipped without checking group sizes, so with allowThousands "1,234" and "12,34"
  // both read as 1234, while ",5" is rejected because no digit precedes the comma.
  while (i < s.size()) {
    const char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      out.text.push_back(c);
      ++intDigits;
    } else if (c == ',' && syntax.allowThousands && intDigits > 0) {
      // group separator: dropped
    } else {
      break;
    }
    ++i;
  }
  if (syntax.allowDecimal && i < s.size() && s[i] == '.') {
    out.text.push_back('.');
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      out.text.push_back(s[i++]);
      ++fracDigits;
    }
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
  if (intDigits + fracDigits == 0) return std::nullopt;
  long exponent = 0;
  if (syntax.allowDecimal && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    std::string expText;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expText.push_back(s[i++]);
    const size_t start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) expText.push_back(s[i++]);
    // An exponent mark needs at least one digit, so "1e" and "1e+" are malformed.
    if (i == start) return std::nullopt;
    out.text += "e" + expText;
    exponent = std::strtol(expText.c_str(), nullptr, 10);
  }
  // Leftover characters reject the whole text, as in "12abc", or "1.5" when allowDecimal is off.
  if (i != s.size()) return std::nullopt;
  // "1e400" gives 400 + 1 = 401 and "1e-400" gives -399; the sign of this sum picks infinity or
  // zero in parseFloating.
  out.approxMagnitude = exponent + intDigits;
  return out;
}

template <typename F>
std::optional<F> parseFloating(std::string_view text, NumberSyntax syntax) {
  auto c = clean(text, syntax);
  if (!c) return std::nullopt;
  if (c->special) return static_cast<F>(c->specialValue);
  F value{};
  const char* begin = c->text.data();
  const char* end = begin + c->text.size();
  auto res = std::from_chars(begin, end, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large reads as infinity, too small as zero (with its sign).
    const F mag = c->approxMagnitude > 0 ? std::numeric_limits<F>::infinity() : F(0);
    return c->negative ? -mag : mag;
  }
  if (res.ec != std::errc() || res.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> tryParseDouble(std::string_view text, NumberSyntax syntax) {
  return parseFloating<double>(text, syntax);
}

std::optional<float> tryParseFloat(std::string_view text, NumberSyntax syntax) {
  return parseFloating<float>(text, syntax);
}

// With both options off, a comma, point or exponent makes the text malformed. "-2147483648" is
// accepted, "2147483648" gives nullopt.
std::optional<int32_t> tryParseInt32(std::string_view text) {
  auto c = clean(text, NumberSyntax{false, false});
  if (!c) return std::nullopt;
  int32_t value = 0;
  const char* begin = c->text.data();
  const char* end = begin + c->text.size();
  auto res = std::from_chars(begin, end, value);
  if (res.ec != std::errc() || res.ptr != end) return std::nullopt;
  return value;
}

namespace CultureNeutralParse {
namespace {
// Being noreturn, it lets the parse functions below end without a return statement.
[[noreturn]] void fail(std::string_view text) {
  throw engine::FormatError("The input string '" + std::string(text) + "' was not in a correct format.");
}
// Unlike the default NumberSyntax, this one also accepts commas, so parseFloat reads "1,5" as 15.
constexpr NumberSyntax kFloatSyntax{true, true};
}  // namespace

float parseFloat(std::string_view text) {
  if (auto v = tryParseFloat(text, kFloatSyntax)) return *v;
  fail(text);
}

double parseDouble(std::string_view text) {
  if (auto v = tryParseDouble(text, kFloatSyntax)) return *v;
  fail(text);
}

int parseInt(std::string_view text) {
  if (auto v = tryParseInt32(text)) return *v;
  fail(text);
}

}  // namespace CultureNeutralParse
}  // namespace Vt::Essentials
