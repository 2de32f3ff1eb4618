// Filling the values of localized patterns: numbered tokens, tokens without a value, braces
// that are no token, and the lookup through the localizer with its unescaping.
#include <gtest/gtest.h>

#include "core/ui_texts/localized_format.h"

namespace {

using Vt::Essentials::formatTokens;

TEST(LocalizedFormat, TokenCases) {
  struct Case {
    const char* what;
    const char* pattern;
    std::initializer_list<std::string_view> values;
    const char* text;
  };
  const Case cases[] = {
      {"one token", "Budget: {0}", {"120"}, "Budget: 120"},
      {"tokens in any order and repeated", "{1} of {0}, {1}", {"a", "b"}, "b of a, b"},
      {"a token without a value stays", "{0} and {2}", {"x"}, "x and {2}"},
      {"braces that are no token", "{} {x} {0 {12345}", {"v"}, "{} {x} {0 {12345}"},
      {"two-digit index", "{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"no values", "plain {0}", {}, "plain {0}"},
      {"brace at the end", "end {", {"v"}, "end {"},
      {"a value with a token is not filled again", "{0}{1}", {"{1}", "b"}, "{1}b"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatTokens(c.pattern, c.values), c.text) << c.what;
}

TEST(LocalizedFormat, VariadicValuesTakeIntegersAndTexts) {
  EXPECT_EQ(Vt::Essentials::tokenValue(-42), "-42");
  EXPECT_EQ(Vt::Essentials::tokenValue(std::uint64_t{7}), "7");
  EXPECT_EQ(Vt::Essentials::tokenValue("text"), "text");
  // Without a localizer the pattern is empty, so nothing is filled and nothing is logged.
  EXPECT_EQ(Vt::Essentials::localizedText("LC_INGAME_BUDGET", 5, "x"), "");
  EXPECT_EQ(Vt::Essentials::localizedText("  "), "");
  EXPECT_EQ(Vt::Essentials::currentLanguage(), Vt::Essentials::LanguageId::None);
}

}  // namespace
