/*
 * Pins down the exact texts that the string, number, path and date helpers return, mostly through
 * tables of input and expected output. The rows lean towards the edges: null and empty input,
 * missing elements, escapes that must stay untouched and number texts that must be refused. The
 * tests share no state and can run in any order. Only the SystemTime test reads the real clock, so
 * it compares against wide bounds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "utils/culture_neutral_parse.h"
#include "utils/date_time_helper.h"
#include "utils/regex_utils.h"
#include "utils/string_extensions.h"
#include "utils/string_helper.h"

namespace {
using namespace Vt::Essentials;

TEST(StringHelperTest, QuotingAndLists) {
  EXPECT_EQ(StringHelper::quoted(std::string("")), "\"\"");
  // Null behaves like an empty text in quoted, whereas inString below turns it into a bare NULL
  // without quotes. The cast gives the null the type const char*, so that the intended overload is
  // chosen.
  EXPECT_EQ(StringHelper::quoted(static_cast<const char*>(nullptr)), "\"\"");
  EXPECT_EQ(StringHelper::quoted("Door"), "\"Door\"");
  EXPECT_EQ(StringHelper::quoted(42), "\"42\"");
  EXPECT_EQ(StringHelper::inString(nullptr), "NULL");
  const std::string* none = nullptr;
  EXPECT_EQ(StringHelper::inString(none), "NULL");
  EXPECT_EQ(StringHelper::inString(std::optional<int>{}), "NULL");
  const std::vector<std::string> names{"a", "b"};
  // The line break follows each element, the last one included, so an empty list gives an empty
  // text and not a lone line break.
  EXPECT_EQ(StringHelper::list(names), "a\nb\n");
  EXPECT_EQ(StringHelper::list(std::vector<std::string>{}), "");
  EXPECT_EQ(StringHelper::quotedList(names), "\"a\"\n\"b\"\n");
  EXPECT_EQ(StringHelper::inString(names), "\"a\"\n\"b\"\n");
  // A std::string is also a range of characters, but it must be quoted as one value and not be
  // listed character by character.
  EXPECT_EQ(StringHelper::inString(std::string("x")), "\"x\"");
  EXPECT_EQ(StringHelper::inString(1.5f), "\"1.5\"");
}

// An empty affix matches any text, even an empty one, and an affix longer than the text never
// matches. The degree sign takes more than one byte in UTF-8, so that row checks a prefix of
// several bytes.
TEST(StringHelperTest, FastPrefixAndSuffixTests) {
  struct Case {
    const char* str;
    const char* affix;
    bool starts, ends;
  };
  const Case cases[] = {
      {"", "", true, true},
      {"", "a", false, false},
      {"abc", "", true, true},
      {"abc", "ab", true, false},
      {"abc", "bc", false, true},
      {"abc", "abcd", false, false},
      {"Abc", "a", false, false},  // ordinal: case matters
      {"°Initializer", "°", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringHelper::startsWithFast(c.str, c.affix), c.starts) << c.str << " / " << c.affix;
    EXPECT_EQ(StringHelper::endsWithFast(c.str, c.affix), c.ends) << c.str << " / " << c.affix;
  }
}

// The C++ literals double each backslash, so the row written as "a\\nb" holds four characters: a,
// backslash, n, b. The text is consumed from left to right. In the last row, three backslashes and
// an n, the first two become one backslash and the rest becomes a line break.
TEST(StringHelperTest, UnescapeTable) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a\\nb", "a\nb"},
      {"a\\tb", "a\tb"},
      {"say \\\"hi\\\"", "say \"hi\""},
      {"back\\\\slash", "back\\slash"},
      {"\\\\n", "\\n"},          // the pair is consumed first
      {"\\q", "\\q"},            // unknown escape stays
      {"\\q\\n", "\\q\n"},       // unknown escape stays, the next one is replaced
      {"end\\", "end\\"},        // a single backslash at the end stays
      {"\\", "\\"},
      {"\\n\\n", "\n\n"},
      {"\\\\\\n", "\\\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringHelper::unescape(c.in), c.out) << c.in;
  // The answer is true only if unescape would change something. An unknown escape or a lone
  // backslash at the end does not count, and neither ends the search, as the third check shows.
  EXPECT_FALSE(StringHelper::needsUnescape("end\\"));
  EXPECT_FALSE(StringHelper::needsUnescape("\\q"));
  EXPECT_TRUE(StringHelper::needsUnescape("\\q\\t"));
  EXPECT_EQ(StringHelper::unescape(std::optional<std::string>{}), std::nullopt);
}

TEST(StringHelperTest, StringifyAndAppend) {
  EXPECT_EQ(StringHelper::stringify(std::vector<int>{1, 2, 3}), "1 2 3");
  EXPECT_EQ(StringHelper::stringify(std::vector<int>{}), "");
  EXPECT_EQ(StringHelper::stringify(std::vector<float>{0.5f, 2.0f}, ", "), "0.5, 2");
  // An absent element adds nothing but keeps its separator.
  const std::vector<std::optional<int>> withGap{1, std::nullopt, 3};
  EXPECT_EQ(StringHelper::stringify(withGap, ","), "1,,3");
  // The callback replaces the default text form and writes straight into the builder, so 1 and 2
  // arrive as 10 and 20.
  EXPECT_EQ(StringHelper::stringify(std::vector<int>{1, 2}, "-", [](std::string& b, int v) { b += std::to_string(v * 10); }),
            "10-20");
  std::string builder = "x:";
  // Text already in the builder is kept, and no separator is put between it and the first element.
  StringHelper::append(builder, std::vector<std::string>{"a", "b"}, "|", [](std::string& b, const std::string& s) { b += s; });
  EXPECT_EQ(builder, "x:a|b");
}

TEST(StringHelperTest, TextFormsOfNumbers) {
  struct Case {
    double value;
    // Selects the overload. 0.1 as a float is about 0.100000001 when widened to double, so floats
    // need their own shortest form to come out as "0.1".
    bool asFloat;
    const char* text;
  };
  // Doubles switch to an exponent at 1e15 and, for small values, below 0.0001. For floats size
  // alone does not decide: 1e7 gets an exponent, while the larger 16777216, which needs all eight
  // digits, does not. Exponents carry a sign and at least two digits.
  const Case cases[] = {
      {0.1, false, "0.1"},       {0.1, true, "0.1"},          {1e15, false, "1E+15"},
      {1e14, false, "100000000000000"}, {1e7, true, "1E+07"}, {16777216.0, true, "16777216"},
      {0.0001, false, "0.0001"}, {0.00001, false, "1E-05"},   {-2.5, false, "-2.5"},
      {1.5e-7, true, "1.5E-07"}, {100.0, true, "100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.asFloat ? toText(static_cast<float>(c.value)) : toText(c.value), c.text) << c.value;
  EXPECT_EQ(toText(true), "True");
  EXPECT_EQ(toText(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(toText(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(StringExtensionsTest, TryAggregate) {
  EXPECT_EQ(ExtensionMethods::tryAggregate(std::vector<std::string>{}, ", "), "");
  EXPECT_EQ(ExtensionMethods::tryAggregate(std::vector<std::string>{"one"}, ", "), "one");
  EXPECT_EQ(ExtensionMethods::tryAggregate(std::vector<std::string>{"a", "b", "c"}, ", "), "a, b, c");
}

// The directory counts as a directory with or without a trailing slash. In the last row only /a is
// shared, so x and y each cost one "../" before b/c/d.txt follows. Percent escapes in the path
// come back decoded.
TEST(StringExtensionsTest, RelativePaths) {
  struct Case {
    const char* path;
    const char* dir;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/game/levels/a.txt", "/data/game", "levels/a.txt"},
      {"/data/game/levels/a.txt", "/data/game/", "levels/a.txt"},
      {"/data/other/b.txt", "/data/game/", "../other/b.txt"},
      {"/data//game/x.txt", "/data/game", "x.txt"},  // slash pairs collapse
      {"/data/game/my%20file.txt", "/data/game", "my file.txt"},
      {"/a/b/c/d.txt", "/a/x/y", "../../b/c/d.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtensionMethods::getRelativePath(c.path, c.dir), c.expected) << c.path;
}

TEST(CultureNeutralParseTest, AcceptedAndRejectedTexts) {
  EXPECT_FLOAT_EQ(CultureNeutralParse::parseFloat(" 1.5 "), 1.5f);
  EXPECT_FLOAT_EQ(CultureNeutralParse::parseFloat("-2e3"), -2000.0f);
  EXPECT_FLOAT_EQ(CultureNeutralParse::parseFloat("+.5"), 0.5f);
  EXPECT_FLOAT_EQ(CultureNeutralParse::parseFloat("3."), 3.0f);
  EXPECT_DOUBLE_EQ(CultureNeutralParse::parseDouble("1,000.25"), 1000.25);
  // A value too large for a double becomes infinity and is not an error, unlike an integer out of
  // range below.
  EXPECT_DOUBLE_EQ(CultureNeutralParse::parseDouble("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isinf(CultureNeutralParse::parseFloat("-Infinity")));
  EXPECT_TRUE(std::isnan(CultureNeutralParse::parseDouble("NaN")));
  EXPECT_EQ(CultureNeutralParse::parseInt(" -42\t"), -42);
  EXPECT_EQ(CultureNeutralParse::parseInt("+7"), 7);
  // Exponents need digits, only one sign is allowed, and inner spaces are refused. The short form
  // "inf" fails although "-Infinity" is accepted.
  for (const char* bad : {"", " ", "1.5.2", "1,5e", "abc", "1e", "--1", "0x10", "inf", "1 2"})
    EXPECT_THROW(CultureNeutralParse::parseFloat(bad), engine::FormatError) << bad;
  // Integers take no fraction, exponent or group separator, so "1,000" fails here while
  // parseDouble accepts such commas. 2147483648 is one above the largest int and raises the same
  // FormatError as malformed text.
  for (const char* bad : {"1.0", "1e3", "2147483648", "1,000", ""})
    EXPECT_THROW(CultureNeutralParse::parseInt(bad), engine::FormatError) << bad;
  // The smallest int has no positive counterpart, so parsing the digits as a positive int and
  // negating afterwards would reject this valid text.
  EXPECT_EQ(CultureNeutralParse::parseInt("-2147483648"), INT32_MIN);
}

// Years below 1000 are written without padding, as the 999 row shows, so texts sort by time only
// among years with the same number of digits.
TEST(DateTimeHelperTest, SortableTexts) {
  using namespace std::chrono;
  struct Case {
    sys_seconds time;
    const char* text;
  };
  const Case cases[] = {
      {sys_days{year{2024} / March / 5} + hours{7} + minutes{8} + seconds{9}, "2024-03-05 07:08:09Z"},
      {sys_days{year{999} / December / 31} + hours{23} + minutes{59} + seconds{59}, "999-12-31 23:59:59Z"},
      {sys_days{year{2000} / January / 1}, "2000-01-01 00:00:00Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTimeHelper::toSortableUtcStringFast(c.time), c.text);
  // Fractions of a second are cut, not rounded.
  const sys_time<milliseconds> withMillis = sys_days{year{2024} / March / 5} + milliseconds{999};
  EXPECT_EQ(DateTimeHelper::toSortableUtcStringFast(withMillis), "2024-03-05 00:00:00Z");
}

// The bounds lie near the years 2000 and 3000, which is enough to tell an origin in year 1 from
// one in 1970.
TEST(SystemTimeTest, ClocksCountFromTheirOrigins) {
  // Seconds since the year 1: about 2025 years' worth.
  const double t = SystemTime::time();
  EXPECT_GT(t, 2000.0 * 365.0 * 86400.0);
  EXPECT_LT(t, 3000.0 * 365.25 * 86400.0);
  const double since = SystemTime::timeSinceLaunch();
  EXPECT_GE(since, -1.0);
  EXPECT_LT(since, 3600.0);
  using namespace std::chrono;
  // The tick of system_clock differs between platforms, so the cast settles on microseconds. The
  // tolerance of one second allows for a slow run.
  const auto tenSecondsAgo = time_point_cast<microseconds>(system_clock::now()) - seconds{10};
  EXPECT_NEAR(SystemTime::timeSince(tenSecondsAgo), 10.0, 1.0);
}

TEST(RegexUtilsTest, FileNamesAndLettersOnly) {
  struct Case {
    const char* in;
    const char* replacement;
    const char* out;
  };
  // Replacing and collapsing work together: in the last row the two colons become two underscores,
  // and both that run and the existing one shrink to a single underscore.
  const Case cases[] = {
      {"Level:?1", "_", "Level_1"},  // adjacent illegal characters leave one replacement
      {"a/b\\c", "", "abc"},
      {"a*b|c<d>e\"f", "-", "a-b-c-d-e-f"},
      {"keep_me", "", "keep_me"},
      {"x__y::z", "_", "x_y_z"},     // existing runs of the replacement collapse too
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegexUtils::ensureValidFilenameWithoutExtension(c.in, c.replacement), c.out) << c.in;
  // The catch block is there to compare the message, which EXPECT_THROW cannot do. FAIL is reached
  // only if nothing was thrown.
  try {
    RegexUtils::ensureValidFilenameWithoutExtension("a", "/");
    FAIL() << "an illegal replacement must raise";
  } catch (const engine::ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Regex replacement not allowed by regex itself");
  }
  EXPECT_EQ(RegexUtils::onlyCharsAndNumbers("Hello, World 42!"), "HelloWorld42");
  // Only ASCII letters and digits remain, so the bytes of an accented letter are dropped.
  EXPECT_EQ(RegexUtils::onlyCharsAndNumbers("äb"), "b");
}

}  // namespace
