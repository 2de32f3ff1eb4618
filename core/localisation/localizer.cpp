/*
 * Resolves text ids through the current language and translates names and locale codes into
 * language ids. A call to text goes to the singleton, from there to _localizeText and on to the
 * current LanguageImplementation. setLanguage obtains that implementation through the virtual
 * getLanguageImplementation, which lets a subclass load it on demand. _languages owns the
 * implementations while current_ merely points at one, so an entry must not be removed or replaced
 * while it is current.
 */
#include "core/localisation/localizer.h"

#include "engine/base/log.h"
#include "utils/string_helper.h"

namespace Vt::Essentials {

namespace {
using NameMap = std::map<std::string, LanguageId, std::less<>>;

std::string lower(std::string_view s) { return LanguageImplementation::toLowerInvariant(s); }

bool isBlank(std::string_view s) { return LanguageImplementation::trim(s).empty(); }
}  // namespace

Localizer::~Localizer() = default;

// Keys are lower-case because parseLanguageIdByName lower-cases its input. None and Everything are
// left out, as neither is a single language that a name could select.
const NameMap& Localizer::languageLookup() {
  static const NameMap table = [] {
    NameMap m;
    for (const auto& e : engine::enumEntries<LanguageId>()) {
      if (e.value == LanguageId::None || e.value == LanguageId::Everything) continue;
      m.emplace(lower(e.name), e.value);
    }
    // The enum names give "chinesesimplified" and "chinesetraditional"; these extra keys accept
    // the underscore spellings and let plain "chinese" mean the simplified form.
    m.emplace("chinese", LanguageId::ChineseSimplified);
    m.emplace("chinese_simplified", LanguageId::ChineseSimplified);
    m.emplace("chinese_traditional", LanguageId::ChineseTraditional);
    return m;
  }();
  return table;
}

// Keys are a lower-case language code, or language and dialect joined by an underscore, which is
// the form parseLanguageIdByLocale builds. A new key must follow it to be found.
const NameMap& Localizer::languageKeyLookup() {
  static const NameMap table{
      {"zh", LanguageId::ChineseSimplified}, {"zh_hant", LanguageId::ChineseTraditional},
      {"zh_tw", LanguageId::ChineseTraditional}, {"cs", LanguageId::Czech},
      {"nl", LanguageId::Dutch},             {"en", LanguageId::English},
      {"fr", LanguageId::French},            {"de", LanguageId::German},
      {"it", LanguageId::Italian},           {"ja", LanguageId::Japanese},
      {"ko", LanguageId::Korean},            {"pl", LanguageId::Polish},
      {"pt", LanguageId::Portuguese},        {"ru", LanguageId::Russian},
      {"es", LanguageId::Spanish},           {"tr", LanguageId::Turkish},
      {"uk", LanguageId::Ukrainian},
  };
  return table;
}

// These codes can be fed back to parseLanguageIdByLocale: "zh-TW" matches "zh_tw" directly, while
// "en-US" has no "en_us" entry and reaches English through "en", with a warning.
const std::map<LanguageId, std::string>& Localizer::languageCodeLookup() {
  static const std::map<LanguageId, std::string> table{
      {LanguageId::ChineseSimplified, "zh-CN"}, {LanguageId::ChineseTraditional, "zh-TW"},
      {LanguageId::Czech, "cs"},                {LanguageId::Dutch, "nl"},
      {LanguageId::English, "en-US"},           {LanguageId::French, "fr"},
      {LanguageId::German, "de"},               {LanguageId::Italian, "it"},
      {LanguageId::Japanese, "ja"},             {LanguageId::Korean, "ko"},
      {LanguageId::Polish, "pl"},               {LanguageId::Portuguese, "pt"},
      {LanguageId::Russian, "ru"},              {LanguageId::Spanish, "es"},
      {LanguageId::Turkish, "tr"},              {LanguageId::Ukrainian, "uk"},
  };
  return table;
}

std::string Localizer::text(std::string_view textID) {
  if (!doesSingletonInstanceExist()) return {};
  return instance()->_localizeText(textID);
}

// On failure id keeps the value it had, so callers must look at the result first.
bool Localizer::parseLanguageIdByName(std::string_view languageString, LanguageId& id) {
  const auto& table = languageLookup();
  auto it = table.find(lower(languageString));
  if (it == table.end()) return false;
  id = it->second;
  return true;
}

bool Localizer::parseLanguageIdByLocale(std::string_view locale, LanguageId& id) {
  const std::string language = lower(getLanguageWithoutDialect(locale));
  const std::string dialect = lower(getDialect(locale));
  const auto& table = languageKeyLookup();
  if (!isBlank(dialect)) {
    // The dialect is tried first because it can change the language: "zh-TW" becomes "zh_tw" and
    // gives ChineseTraditional, where "zh" alone would give ChineseSimplified.
    if (auto it = table.find(language + "_" + dialect); it != table.end()) {
      id = it->second;
      return true;
    }
    engine::Log::warning("[Localizer] Dialect code " + dialect + " not fount for language with code " + language +
                         ". Trying language without dialect");
  }
  auto it = table.find(language);
  if (it == table.end()) return false;
  id = it->second;
  return true;
}

bool Localizer::getLanguageCode(LanguageId id, std::string& languageCode) {
  const auto& table = languageCodeLookup();
  auto it = table.find(id);
  if (it == table.end()) return false;
  languageCode = it->second;
  return true;
}

// Cuts by position, so it expects a two-letter language code: "pt-BR" gives "pt", and texts
// shorter than three characters come back whole.
std::string Localizer::getLanguageWithoutDialect(std::string_view lang) {
  return std::string(lang.size() < 3 ? lang : lang.substr(0, 2));
}

// Skips the separator at index 2 without looking at it, so "zh-TW" and "zh_TW" both give "TW".
// Below four characters there is no dialect and the result is empty.
std::string Localizer::getDialect(std::string_view lang) {
  return lang.size() < 4 ? std::string() : std::string(lang.substr(3));
}

bool Localizer::setLanguage(LanguageId id) {
  LanguageImplementation* language = getLanguageImplementation(id);
  if (!language) {
    // The language in force stays, so texts keep showing instead of error texts.
    engine::Log::error("Language with ID '" + engine::enumName(id) + "' does not exist", this);
    return false;
  }
  // Pointer and id change together, and before setChanged, so whoever reacts to the change finds
  // both already matching.
  current_ = language;
  currentLanguage_ = id;
  setChanged();
  return true;
}

// Looks among the languages already added and loads nothing; null means the id is not there.
LanguageImplementation* Localizer::getLanguageImplementation(LanguageId id) {
  auto it = _languages.find(id);
  return it == _languages.end() ? nullptr : it->second.get();
}

std::string Localizer::_localizeText(std::string_view textID) {
  if (!current_) {
    engine::Log::warning("No localizer language set", this);
    return std::string(errorPrefix) + ": No language set";
  }
  return current_->getText(textID);
}

void Localizer::addLanguageImplementation(std::unique_ptr<LanguageImplementation> language) {
  if (!language) return;
  const LanguageId id = language->LanguageID;
  // Refusing the newcomer, which is destroyed on return, keeps the existing object in place, and
  // with it the pointer that current_ may hold.
  if (_languages.count(id)) {
    engine::Log::error("Language with ID '" + engine::enumName(id) + "' exists already", this);
    return;
  }
  _languages.emplace(id, std::move(language));
}

// Judges by the prefix alone, so true does not mean that the current language has a text for it.
bool Localizer::isIdentifier(std::string_view text) const {
  return StringHelper::startsWithFast(text, identifierPrefix);
}

}  // namespace Vt::Essentials
