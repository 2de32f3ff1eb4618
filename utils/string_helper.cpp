/*
 * Quotes text, compares prefixes and suffixes byte by byte, and turns backslash escapes into the
 * characters they stand for. needsUnescape and unescape consult the same replacement table and
 * search in the same way, so they agree on whether a text would change.
 */
#include "utils/string_helper.h"

namespace Vt::Essentials::StringHelper {
namespace {

// The only escapes: the character after the backslash and its replacement.
bool escapeReplacement(char c, char& out) {
  switch (c) {
    case '\\': out = '\\'; return true;
    case 'n': out = '\n'; return true;
    case 't': out = '\t'; return true;
    case '"': out = '"'; return true;
    default: return false;
  }
}

}  // namespace

std::string quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// The null test comes first because a string_view must not be built from a null pointer.
std::string quoted(const char* s) { return s ? quoted(std::string_view(s)) : std::string("\"\""); }

bool startsWithFast(std::string_view str, std::string_view prefix) {
  if (str.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (str[i] != prefix[i]) return false;
  return true;
}

bool endsWithFast(std::string_view str, std::string_view postfix) {
  if (str.size() < postfix.size()) return false;
  const size_t offset = str.size() - postfix.size();
  for (size_t i = 0; i < postfix.size(); ++i)
    if (str[offset + i] != postfix[i]) return false;
  return true;
}

bool needsUnescape(std::string_view str) {
  // A backslash in the last position has no partner, so it ends the search.
  for (size_t i = str.find('\\'); i != std::string_view::npos && i + 1 < str.size(); i = str.find('\\', i + 1)) {
    char r;
    if (escapeReplacement(str[i + 1], r)) return true;
  }
  return false;
}

std::string unescape(const std::string& str) {
  size_t pos = str.find('\\');
  if (pos == std::string::npos) return str;
  std::string out;
  size_t copied = 0;
  bool replaced = false;
  while (pos != std::string::npos && pos + 1 < str.size()) {
    char r;
    if (escapeReplacement(str[pos + 1], r)) {
      if (!replaced) out.reserve(str.size());
      out.append(str, copied, pos - copied);
      out += r;
      // Skips both characters, so the second backslash of a pair cannot start another escape:
      // backslash, backslash, n becomes backslash, n and not a line feed.
      copied = pos + 2;
      replaced = true;
      pos = str.find('\\', copied);
    } else {
      pos = str.find('\\', pos + 1);
    }
  }
  if (!replaced) return str;
  // Adds the rest after the last escape, including any backslash that was left alone.
  out.append(str, copied, std::string::npos);
  return out;
}

std::optional<std::string> unescape(const std::optional<std::string>& str) {
  if (!str) return std::nullopt;
  return unescape(*str);
}

}  // namespace Vt::Essentials::StringHelper
