// File-name cleaning and reduction of texts to ASCII letters and digits.
#pragma once
#include <string>
#include <string_view>

namespace Vt::Essentials::RegexUtils {

// Replaces each of \ / : * ? " < > | by replacement, then collapses runs of replacement's
// characters to one replacement. Throws engine::ArgumentError when replacement itself holds
// an illegal character.
std::string ensureValidFilenameWithoutExtension(std::string_view s, std::string_view replacement = "");
// Removes every run of characters other than A-Z, a-z and 0-9.
std::string onlyCharsAndNumbers(std::string_view s);

}  // namespace Vt::Essentials::RegexUtils
