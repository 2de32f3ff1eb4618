/*
 * Turns floating-point values into text in two ways. For the shortest form, std::to_chars picks
 * the digits in scientific notation and a shared formatter rearranges them into plain or exponent
 * style. The 17-digit form comes from snprintf, and the tuple text joins several of those.
 * Non-finite values branch off first, so the digit code sees finite numbers only.
 */
#include "utils/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Vt::Essentials {
namespace {

std::string special(double value) {
  // NaN must be tested first: its comparison with 0 is false, which would make it "Infinity".
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

// Formats the digits of a scientific text ("d.ddde+XX") in the general style.
std::string generalFromScientific(const char* begin, const char* end, int minPrecision) {
  std::string digits;
  bool negative = false;
  const char* p = begin;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  for (; p < end && *p != 'e' && *p != 'E'; ++p)
    if (*p != '.') digits.push_back(*p);
  int exponent = 0;
  if (p < end) {
    // The text is not NUL-terminated: parse only up to its end.
    const char* e = p + 1;
    const bool negativeExp = e < end && *e == '-';
    // std::from_chars accepts no leading plus sign, so the sign is stepped over and a minus is
    // applied afterwards.
    if (e < end && (*e == '-' || *e == '+')) ++e;
    std::from_chars(e, end, exponent);
    if (negativeExp) exponent = -exponent;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return negative ? "-0" : "0";
  const int decimalPos = exponent + 1;
  const int maxDigits = std::max(static_cast<int>(digits.size()), minPrecision);
  std::string out = negative ? "-" : "";
  // decimalPos is the number of digits before the point. A float 1e+07 has 8, above its 7, and
  // becomes 1E+07; 1e-04 has -3 and stays plain as 0.0001.
  if (decimalPos > maxDigits || decimalPos < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    char expText[16];
    std::snprintf(expText, sizeof expText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += expText;
    return out;
  }
  if (decimalPos <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-decimalPos), '0');
    out += digits;
  } else if (static_cast<size_t>(decimalPos) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(decimalPos) - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(decimalPos));
    out += '.';
    out.append(digits, static_cast<size_t>(decimalPos));
  }
  return out;
}

}  // namespace

std::string shortestText(float value) {
  if (!std::isfinite(value)) return special(value);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return generalFromScientific(buf, res.ptr, 7);
}

// Differs from the float overload in the switch to exponent style, which comes after 15 integer
// digits instead of 7.
std::string shortestText(double value) {
  if (!std::isfinite(value)) return special(value);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return generalFromScientific(buf, res.ptr, 15);
}

std::string textG17Tuple(std::initializer_list<double> values) {
  std::string out = "(";
  bool first = true;
  for (double v : values) {
    if (!first) out += ", ";
    first = false;
    out += textG17(v);
  }
  out += ')';
  return out;
}

std::string textG17(double value) {
  if (!std::isfinite(value)) return special(value);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17G", value);
  return buf;
}

}  // namespace Vt::Essentials
