// Small text rules shared by the UI texts: blank tests and the "{0}" token replacement.
#pragma once
#include <string>
#include <string_view>

namespace Vt::Essentials::UITextTokens {

// True for the empty text and texts of white space only.
bool isBlank(std::string_view text);
// `pattern` with every "{0}" replaced by `value`.
std::string replaceToken(std::string_view pattern, std::string_view value);

}  // namespace Vt::Essentials::UITextTokens
