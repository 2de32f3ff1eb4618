// Tab-separated tables and one language's texts: parsing, key rules, lookups, fallbacks and
// the error texts, plus the static language tables.
#include <gtest/gtest.h>

#include "core/localisation/language_implementation.h"
#include "core/localisation/localizer.h"
#include "core/localisation/table_reader.h"
#include "engine/testing/support/log_capture.h"

namespace {

using Vt::Essentials::LanguageId;
using Vt::Essentials::LanguageImplementation;
using Vt::Essentials::Localizer;
using Vt::Essentials::TabDelimitedTableReader;
using Rows = std::vector<std::vector<std::string>>;

// Follows localisation text from a tab-separated table to the string returned for an id, then
// checks the static language tables. This helper turns a table into rows of cells, so parsing can
// be compared as plain data. The language tests load or add entries, look them up and read the
// captured log, because bad input is reported there while a fallback text is returned. The last
// tests cover locale codes, language names and the text form of language flags.
Rows read(std::string_view text) {
  TabDelimitedTableReader reader(text);
  Rows rows;
  for (int i = 0; i < reader.rowCount(); ++i) rows.push_back(reader.getRow(i));
  return rows;
}

TEST(TabDelimitedTable, ParsingCases) {
  struct Case {
    const char* what;
    std::string text;
    Rows rows;
  };
  // Only CR LF ends a row, so bare LF text with two lines becomes one row of three cells. A cell
  // that starts with a quote loses its first and last character without a check that the last is a
  // quote: "abc gives ab. Splitting at TABs comes first, so a quoted cell containing one falls
  // into "a, which becomes empty, and b", which keeps its quote. Doubled quotes shrink to one, in
  // quoted and unquoted cells alike.
  const Case cases[] = {
      {"CR LF ends rows", "a\tb\r\nc\td", {{"a", "b"}, {"c", "d"}}},
      {"bare LF stays in the cell", "a\tb\nc\td", {{"a", "b\nc", "d"}}},
      {"bare CR stays in the cell", "a\tb\rc", {{"a", "b\rc"}}},
      {"trailing CR LF gives an empty last row", "a\tb\r\n", {{"a", "b"}, {""}}},
      {"empty cells are kept", "a\t\t\r\n\tx", {{"a", "", ""}, {"", "x"}}},
      {"quoted cell with doubled quotes", "id\t\"say \"\"hi\"\"\"", {{"id", "say \"hi\""}}},
      {"unquoted cell with doubled quote", "id\tsay \"\"hi", {{"id", "say \"hi"}}},
      {"opening quote only loses its last real character", "id\t\"abc", {{"id", "ab"}}},
      {"quotes do not protect a TAB", "id\t\"a\tb\"", {{"id", "", "b\""}}},
      {"a lone quote is an empty text", "id\t\"", {{"id", ""}}},
      {"escapes stay as they are", "id\tline\\nnext", {{"id", "line\\nnext"}}},
      {"empty text is one empty row", "", {{""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.rows) << c.what;
}

TEST(TabDelimitedTable, RowOutsideTheTableIsAnArgumentError) {
  TabDelimitedTableReader reader("a\tb");
  // The table has one row, so 1 is the first index past the end.
  EXPECT_THROW(reader.getRow(1), engine::ArgumentOutOfRangeError);
  EXPECT_THROW(reader.getRow(-1), engine::ArgumentOutOfRangeError);
}

class LanguageTexts : public ::testing::Test {
 protected:
  // Declared before the language so that it already captures when the language's constructor runs.
  engine::testing::LogCapture log;
  LanguageImplementation english{nullptr, LanguageId::English, "en-US"};
};

TEST_F(LanguageTexts, LookupsWithFallbacksAndErrorTexts) {
  // The table mixes good rows with ones that must be skipped quietly: a row with a single cell, a
  // blank row, and the empty last row after the final CR LF. The ID row looks like a heading but
  // is stored as an ordinary entry.
  english.loadTextsFromTabDelimitedTable(
      "Menu_Play\tPlay\r\nLC_RATE\tRate\r\nLC_NOSTORE_RATE\tRate (no store)\r\nlc_nostore_abc\tNo store ABC\r\n"
      "LC_TRAIL\t  spaced text  \r\nID\tText\r\nonly-one-cell\r\n\r\nab\tshort\r\n");
  struct Case {
    std::string id;
    std::string text;
    const char* logged;  // error expected in the log, or null
  };
  // Lookup ignores case but does not trim, so a leading space misses. A NOSTORE entry wins over
  // the plain one: LC_RATE gives the text of LC_NOSTORE_RATE. The first three characters are
  // exchanged for that prefix, so XY_ABC reaches lc_nostore_abc. A miss returns ERR: plus the id,
  // except that an empty id gives an empty text; both log an error. Ids shorter than the prefix,
  // such as ab and x, must work too.
  const Case cases[] = {
      {"Menu_Play", "Play", nullptr},
      {"MENU_PLAY", "Play", nullptr},
      {" Menu_Play", "ERR: Menu_Play", "Unknown textID: ' Menu_Play'"},
      {"LC_RATE", "Rate (no store)", nullptr},
      {"XY_ABC", "No store ABC", nullptr},
      {"LC_TRAIL", "  spaced text  ", nullptr},
      {"id", "Text", nullptr},
      {"only-one-cell", "ERR:only-one-cell", "Unknown textID: 'only-one-cell'"},
      {"LC_MISSING", "ERR:LC_MISSING", "Unknown textID: 'LC_MISSING'"},
      {"", "", "Unknown textID: ''"},
      {"ab", "short", nullptr},
      {"x", "ERR:x", "Unknown textID: 'x'"},
  };
  for (const Case& c : cases) {
    // Clearing per row ties each count to one lookup, and lets rows without an expected error
    // demand an empty log.
    log.clear();
    EXPECT_EQ(english.getText(c.id), c.text) << "id '" << c.id << "'";
    if (c.logged) {
      EXPECT_EQ(log.count(c.logged, engine::LogType::Error), 1) << log.dump();
    } else {
      EXPECT_EQ(log.lines().size(), 0u) << "id '" << c.id << "'\n" << log.dump();
    }
  }
}

TEST_F(LanguageTexts, KeyRulesForDuplicatesAndSpaces) {
  english.addText("Menu_Play", "first");
  // Adding trims the id and ignores case, so this and the next call meet the key of the first. The
  // first text stays, and each error quotes the id as it was passed, space included.
  english.addText(" Menu_Play", "second");
  english.addText("MENU_PLAY", "third");
  EXPECT_EQ(english.getText("menu_play"), "first");
  EXPECT_EQ(log.count("Duplicate entry in language English with textID ' Menu_Play'", engine::LogType::Error), 1);
  EXPECT_EQ(log.count("Duplicate entry in language English with textID 'MENU_PLAY'", engine::LogType::Error), 1);
  EXPECT_EQ(log.count("TextID with spaces"), 0) << "only added entries warn about spaces";

  // The TAB is trimmed like the spaces. The entry is kept under the trimmed key, with a warning
  // instead of an error.
  english.addText("  Lone\t", "lone");
  EXPECT_EQ(log.count("TextID with spaces in language English: '  Lone\t'", engine::LogType::Warning), 1);
  EXPECT_EQ(english.getText("LONE"), "lone");

  log.clear();
  // Ids that are blank after trimming are dropped without a message, so the dictionary still holds
  // two entries: menu_play and lone.
  for (const char* blank : {"", "   ", "\t"}) english.addText(blank, "ignored");
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(english.TextDictionary.size(), 2u);
  english.clearTexts();
  EXPECT_TRUE(english.TextDictionary.empty());
}

TEST_F(LanguageTexts, MalformedTablesAreReportedAndWhatCanBeReadIsKept) {
  struct Case {
    const char* what;
    std::string text;
    const char* warning;  // expected warning fragment, or null
    std::size_t entries;
  };
  // In the first case nothing ends a row, so the cells are A, one LF B, two LF C, and three. Only
  // the first two are used, which leaves 1 entry instead of 3. The next three cases yield nothing
  // for different reasons but share one warning.
  const Case cases[] = {
      {"bare line feeds", "A\tone\nB\ttwo\nC\tthree", "line feeds without carriage returns", 1},
      {"no TAB anywhere", "just some words\r\nmore words", "holds no entries", 0},
      {"empty table", "", "holds no entries", 0},
      {"only blank ids", "\tx\r\n  \ty", "holds no entries", 0},
      {"well formed", "A\tone\r\nB\ttwo\r\n", nullptr, 2},
  };
  for (const Case& c : cases) {
    log.clear();
    LanguageImplementation l(nullptr, LanguageId::German, "de");
    l.loadTextsFromTabDelimitedTable(c.text);
    EXPECT_EQ(l.TextDictionary.size(), c.entries) << c.what;
    if (c.warning) {
      EXPECT_EQ(log.count(c.warning, engine::LogType::Warning), 1) << c.what << "\n" << log.dump();
      // The message has to name the language, so that a broken table can be traced to its source.
      EXPECT_EQ(log.count("language German"), 1) << c.what;
    } else {
      EXPECT_EQ(log.lines().size(), 0u) << c.what << "\n" << log.dump();
    }
  }
  LanguageImplementation l(nullptr, LanguageId::German, "de");
  l.loadTextsFromTabDelimitedTable("A\tone\nB\ttwo");
  EXPECT_EQ(l.getText("A"), "one\nB") << "the text runs up to the second TAB";
}

TEST_F(LanguageTexts, UnknownCultureCodesFallBackToTheInvariantCultureWithAWarning) {
  struct Case {
    const char* code;
    bool known;
  };
  // The rejected codes cover an empty code, a word that is too long, a single letter, a missing
  // region and a stray character. Each still builds a usable language with the invariant culture.
  const Case cases[] = {{"en-US", true}, {"cs", true}, {"zh-TW", true}, {"", false},
                        {"english", false}, {"e", false}, {"en-", false}, {"en_US!", false}};
  for (const Case& c : cases) {
    log.clear();
    LanguageImplementation l(nullptr, LanguageId::English, c.code);
    EXPECT_EQ(l.culture.isInvariant(), !c.known) << c.code;
    EXPECT_EQ(log.count("Unknown culture code", engine::LogType::Warning), c.known ? 0 : 1) << c.code;
  }
}

TEST(LocalizerTables, LocaleCodesWithAndWithoutDialect) {
  struct Case {
    const char* locale;
    bool found;
    LanguageId id;
    bool warns;
  };
  // The warning depends on the dialect, not on success: pt_BR finds Portuguese but warns because
  // its dialect is not listed, and xx_YY warns although the language is unknown as well. Codes
  // without a dialect, such as xx, fail silently. Separator and letter case make no difference.
  const Case cases[] = {
      {"zh_TW", true, LanguageId::ChineseTraditional, false}, {"zh-TW", true, LanguageId::ChineseTraditional, false},
      {"zh_Hant", true, LanguageId::ChineseTraditional, false}, {"pt_BR", true, LanguageId::Portuguese, true},
      {"en_GB", true, LanguageId::English, true},             {"en", true, LanguageId::English, false},
      {"cs", true, LanguageId::Czech, false},                  {"CS", true, LanguageId::Czech, false},
      {"xx", false, LanguageId::None, false},                  {"xx_YY", false, LanguageId::None, true},
      {"", false, LanguageId::None, false},
  };
  for (const Case& c : cases) {
    // A capture per row starts empty, so no warning counts for a later locale.
    engine::testing::LogCapture log;
    LanguageId id = LanguageId::None;
    EXPECT_EQ(Localizer::parseLanguageIdByLocale(c.locale, id), c.found) << c.locale;
    // The id is compared only on success; after a failure this test makes no demand on it.
    if (c.found) {
      EXPECT_EQ(id, c.id) << c.locale;
    }
    EXPECT_EQ(log.count("not fount for language with code", engine::LogType::Warning), c.warns ? 1 : 0) << c.locale;
  }
  engine::testing::LogCapture log;
  LanguageId id = LanguageId::None;
  Localizer::parseLanguageIdByLocale("en_GB", id);
  // The message shows the parts in lower case, gb for GB, because the code is lowered before it is
  // split.
  EXPECT_LOGGED(log, "[Localizer] Dialect code gb not fount for language with code en. Trying language without dialect");
}

TEST(LocalizerTables, NamesCodesAndDialectParts) {
  LanguageId id = LanguageId::None;
  EXPECT_TRUE(Localizer::parseLanguageIdByName("Czech", id));
  EXPECT_EQ(id, LanguageId::Czech);
  // The bare name Chinese means the simplified variant; the traditional one needs its full name,
  // in any letter case.
  EXPECT_TRUE(Localizer::parseLanguageIdByName("Chinese", id));
  EXPECT_EQ(id, LanguageId::ChineseSimplified);
  EXPECT_TRUE(Localizer::parseLanguageIdByName("chinese_traditional", id));
  EXPECT_EQ(id, LanguageId::ChineseTraditional);
  EXPECT_FALSE(Localizer::parseLanguageIdByName("Klingon", id));
  // The size is fixed on purpose: adding or removing a lookup entry needs a matching change here.
  EXPECT_EQ(Localizer::languageLookup().size(), 19u);

  std::string code;
  EXPECT_TRUE(Localizer::getLanguageCode(LanguageId::English, code));
  EXPECT_EQ(code, "en-US");
  // A code belongs to exactly one language, so no language, all languages and a combination of two
  // must all be refused.
  for (LanguageId bad : {LanguageId::None, LanguageId::Everything, LanguageId::English | LanguageId::German})
    EXPECT_FALSE(Localizer::getLanguageCode(bad, code));

  EXPECT_EQ(Localizer::getLanguageWithoutDialect("en"), "en");
  EXPECT_EQ(Localizer::getLanguageWithoutDialect("en_GB"), "en");
  EXPECT_EQ(Localizer::getDialect("en_"), "");
  EXPECT_EQ(Localizer::getDialect("zh_hant"), "hant");
  // The dialect begins at the fourth character whatever stands third, so zhXTW gives TW. Its case
  // is kept, which leaves lowering to the caller.
  EXPECT_EQ(Localizer::getDialect("zhXTW"), "TW");
}

TEST(LocalizerTables, LanguageIdTextForms) {
  EXPECT_EQ(engine::enumName(LanguageId::Polish), "Polish");
  EXPECT_EQ(engine::enumName(LanguageId::Everything), "Everything");
  EXPECT_EQ(engine::enumName(LanguageId::English | LanguageId::French), "English, French");
  // Combined flags are listed in a fixed order, not in the order they were written: Polish comes
  // first in the expression but last in the text.
  EXPECT_EQ(engine::enumName(LanguageId::Polish | LanguageId::Portuguese), "Portuguese, Polish");
  // 32768 is 2 to the power 15, a single bit, which is what lets Polish be combined with other
  // languages. Changing it would change the meaning of stored numbers.
  EXPECT_EQ(static_cast<int>(LanguageId::Polish), 32768);
}

}  // namespace
