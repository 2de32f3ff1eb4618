/*
 * Cleans texts character by character, without a regex engine. File names take two passes, one
 * that substitutes illegal characters and one that shortens the runs this can leave; the
 * letters-and-digits filter needs a single pass.
 */
#include "utils/regex_utils.h"

#include "engine/base/exceptions.h"

namespace Vt::Essentials::RegexUtils {
namespace {
// The character class of illegal file-name characters.
constexpr std::string_view kIllegalInFileName = "\\/:*?\"<>|";

// Compares ASCII ranges directly, so the result does not depend on the locale.
bool isLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
}  // namespace

std::string ensureValidFilenameWithoutExtension(std::string_view s, std::string_view replacement) {
  if (replacement.find_first_of(kIllegalInFileName) != std::string_view::npos)
    throw engine::ArgumentError("Regex replacement not allowed by regex itself");
  std::string replaced;
  replaced.reserve(s.size());
  for (char c : s) {
    if (kIllegalInFileName.find(c) != std::string_view::npos)
      replaced += replacement;
    else
      replaced += c;
  }
  if (replacement.empty()) return replaced;
  // Runs of two or more characters that all occur in replacement become one replacement.
  std::string out;
  out.reserve(replaced.size());
  size_t i = 0;
  while (i < replaced.size()) {
    size_t run = i;
    while (run < replaced.size() && replacement.find(replaced[run]) != std::string_view::npos) ++run;
    // With "_" as replacement, "a:_b" becomes "a__b" and then "a_b", so characters already present
    // in s count towards a run. A single matching character is copied as it is.
    if (run - i >= 2) {
      out += replacement;
      i = run;
    } else {
      out += replaced[i++];
    }
  }
  return out;
}

std::string onlyCharsAndNumbers(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (isLetterOrDigit(c)) out += c;
  return out;
}

}  // namespace Vt::Essentials::RegexUtils
