/*
 * Fills a dictionary from a tab-separated table and answers lookups by text id. A load splits the
 * text with TabDelimitedTableReader and hands the first two cells of a row to addText, which turns
 * the id into a key; getText lower-cases its argument before it searches. Both sides must share
 * the same lower-casing, or stored ids are no longer found. Bad ids and tables are logged and the
 * work goes on.
 */
#include "core/localisation/language_implementation.h"

#include <cctype>

#include "core/localisation/localizer.h"
#include "core/localisation/table_reader.h"
#include "engine/base/log.h"

namespace Vt::Essentials {

namespace {

// Compares plain characters, so the C locale has no say and UTF-8 bytes, negative where char is
// signed, need no cast.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

Culture Culture::createSpecificCulture(std::string_view code) {
  // A language subtag of two or three lower-case letters, optionally a region or script part
  // ("en-US", "zh-CN", "sr-Latn"); everything else names no culture we know how to format.
  bool valid = code.size() >= 2;
  std::size_t i = 0;
  while (i < code.size() && isLower(code[i])) ++i;
  // "en-US" stops at i = 2 and goes on to the region check; "EN" stops at 0 and "engl" at 4, so
  // both end as the invariant culture.
  valid = valid && (i == 2 || i == 3);
  if (valid && i < code.size()) {
    // At least one letter must follow the hyphen: "en-" fails here, and "es-419" fails in the loop
    // because of its digits.
    valid = code[i] == '-' && i + 1 < code.size();
    for (std::size_t j = i + 1; valid && j < code.size(); ++j) valid = isUpper(code[j]) || isLower(code[j]);
  }
  if (!valid) {
    engine::Log::warning("[LanguageImplementation] Unknown culture code \"" + std::string(code) +
                         "\"; using the invariant culture.");
    return Culture{};
  }
  return Culture{std::string(code)};
}

LanguageImplementation::LanguageImplementation(Localizer* owner, LanguageId languageID, std::string_view cultureCode)
    : localizer(owner), LanguageID(languageID), culture(Culture::createSpecificCulture(cultureCode)) {}

// Bytes outside A to Z pass unchanged, which keeps multi-byte UTF-8 characters intact.
std::string LanguageImplementation::toLowerInvariant(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (isUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The result points into the caller's text and is valid only as long as that text is.
std::string_view LanguageImplementation::trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

void LanguageImplementation::addText(const std::string& textID, const std::string& text) {
  const std::string_view trimmed = trim(textID);
  if (trimmed.empty()) return;
  const std::string key = toLowerInvariant(trimmed);
  const std::string language = engine::enumName(LanguageID);
  // emplace leaves an existing entry alone, so the first text wins: after "LC_Play", a row with
  // "lc_play " is logged as a duplicate and dropped.
  auto [it, added] = TextDictionary.emplace(key, text);
  if (!added) {
    engine::Log::error("Duplicate entry in language " + language + " with textID '" + textID + "'");
    return;
  }
  if (trimmed.size() != textID.size())
    engine::Log::warning("TextID with spaces in language " + language + ": '" + textID + "'");
}

std::string LanguageImplementation::getText(std::string_view textID) const {
  if (textID.empty()) {
    engine::Log::error("Unknown textID: ''");
    return {};
  }
  const std::size_t prefixLength = std::string_view(Localizer::identifierPrefix).size();
  // Ids shorter than the prefix have no no-store form.
  if (textID.size() >= prefixLength) {
    // A no-store text takes precedence over the plain one: "LC_Play" is first sought as
    // "lc_nostore_play", then as "lc_play".
    const std::string noStore =
        toLowerInvariant(std::string(Localizer::prefix_noStore) + std::string(textID.substr(prefixLength)));
    if (auto it = TextDictionary.find(noStore); it != TextDictionary.end()) return it->second;
  }
  if (auto it = TextDictionary.find(toLowerInvariant(textID)); it != TextDictionary.end()) return it->second;
  engine::Log::error("Unknown textID: '" + std::string(textID) + "'");
  return std::string(Localizer::errorPrefix) + ":" + std::string(textID);
}

void LanguageImplementation::loadTextsFromTabDelimitedTable(std::string_view text) {
  const std::string language = engine::enumName(LanguageID);
  // Rows end only at CR LF; a table saved with bare line feeds reads as one long row.
  if (text.find('\n') != std::string_view::npos && text.find("\r\n") == std::string_view::npos)
    engine::Log::warning("[LanguageImplementation] The text table of language " + language +
                         " has line feeds without carriage returns; its rows must end with CR LF.");
  const TabDelimitedTableReader reader(text);
  const std::size_t before = TextDictionary.size();
  for (int r = 0; r < reader.rowCount(); ++r) {
    const auto& row = reader.getRow(r);
    // A table that ends in CR LF yields a last row of one empty cell, which is passed over here.
    // Cells after the second are ignored.
    if (row.size() < 2) continue;
    addText(row[0], row[1]);
  }
  if (TextDictionary.size() == before)
    engine::Log::warning("[LanguageImplementation] The text table of language " + language +
                         " holds no entries (rows need a text id, a TAB and the text).");
}

}  // namespace Vt::Essentials
