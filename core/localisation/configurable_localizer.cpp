/*
 * Loads language tables on demand from a list of configurations. The list is first narrowed to the
 * languages flagged as available; a request then finds the first matching configuration, reads its
 * text and hands the result to the base Localizer, which keeps it. Language ids are bit flags, so
 * one value can name a single language or a set. Each configured language gets one load attempt,
 * whether it succeeds or not. On awakening, duplicates are reported and English is chosen if no
 * language is set.
 */
#include "core/localisation/configurable_localizer.h"

#include "engine/assets/builtin_resources.h"
#include "engine/base/log.h"
#include "engine/loop/application.h"

namespace Vt::Essentials {

namespace {
using U = std::underlying_type_t<LanguageId>;
// True when every bit of the first value is in the second: 6 in 2 is false, 2 in 6 is true. The
// value 0 is contained in any set, so callers that care must test for it.
bool allBitsIn(LanguageId bits, LanguageId set) {
  return (static_cast<U>(bits) & static_cast<U>(set)) == static_cast<U>(bits);
}
}  // namespace

void ConfigurableLocalizer::reflect(engine::TypeBuilder<ConfigurableLocalizer>& t) {
  t.field("showUnsupportedInEditor", &ConfigurableLocalizer::showUnsupportedInEditor);
  t.field("localisations", &ConfigurableLocalizer::localisations);
  t.field("_availableLanguages", &ConfigurableLocalizer::_availableLanguages);
}

ConfigurableLocalizer::LanguageConfig ConfigurableLocalizer::LanguageConfig::fromResource(
    LanguageId id, std::string languageShort, std::string localizedName, std::string resourcePath, std::string flag) {
  // No text file is passed, only the path below, so building a configuration reads nothing.
  LanguageConfig c(id, std::move(languageShort), std::move(localizedName), nullptr, std::move(flag));
  c._resourcePath = std::move(resourcePath);
  return c;
}

const std::shared_ptr<engine::TextAsset>& ConfigurableLocalizer::LanguageConfig::TextFile() const {
  // A file given directly wins over the path. The flag is set before loading, so a missing
  // resource is looked up once and not on every call.
  if (!_textFile && !_resourceRead && !_resourcePath.empty()) {
    _resourceRead = true;
    _textFile = engine::BuiltinResources::global().load(_resourcePath);
  }
  return _textFile;
}

bool ConfigurableLocalizer::LanguageConfig::isAvailable(LanguageId languageFlags) const {
  return allBitsIn(languageId, languageFlags);
}

std::unique_ptr<LanguageImplementation> ConfigurableLocalizer::LanguageConfig::loadLanguage(
    Localizer& localizer) const {
  auto language = std::make_unique<LanguageImplementation>(&localizer, languageId, _languageShort);
  // This call also fills _textFile, which is used directly further down. Without a table the
  // language is still returned, empty, and so counts as loaded.
  if (!TextFile()) {
    engine::Log::error("[ConfigurableLocalizer] No text table for language " + engine::enumName(languageId) +
                           "; its texts answer error texts.",
                       &localizer);
    return language;
  }
  language->loadTextsFromTabDelimitedTable(_textFile->text());
  return language;
}

bool ConfigurableLocalizer::languageAvailable(LanguageId language) const {
  return allBitsIn(language, _availableLanguages);
}

const std::vector<ConfigurableLocalizer::LanguageConfig>& ConfigurableLocalizer::AvailableLocalizations() {
  // The editor can get the full, live list, bypassing both the filter and its cache.
  if (engine::Application::isEditor() && showUnsupportedInEditor) return localisations;
  // Filtered once and kept as copies, so later changes to localisations or _availableLanguages do
  // not show in this list.
  if (!_availableLocalizations) {
    std::vector<LanguageConfig> list;
    for (const auto& c : localisations)
      if (c.isAvailable(_availableLanguages)) list.push_back(c);
    _availableLocalizations = std::move(list);
  }
  return *_availableLocalizations;
}

void ConfigurableLocalizer::loadAvailableLanguages() {
  // Only the side effect of loading matters; a failure is logged and the loop goes on to the next
  // language.
  for (const auto& config : AvailableLocalizations()) (void)getLanguageImplementation(config.languageId);
}

LanguageImplementation* ConfigurableLocalizer::getLanguageImplementation(LanguageId id) {
  // Already loaded languages return here, before the check for earlier attempts could reject them.
  if (LanguageImplementation* loaded = Localizer::getLanguageImplementation(id)) return loaded;
  // A single language has exactly one bit: 4 & 3 is 0 and passes, while 6 & 5 is 4 and is refused.
  const auto bit = static_cast<U>(id);
  // Only single languages have tables; a failed load is not tried again.
  if (bit == 0 || (bit & (bit - 1)) != 0 || allBitsIn(id, _tried)) return nullptr;
  for (const auto& config : AvailableLocalizations()) {
    if (config.languageId != id) continue;
    // Marked before loading, so an exception counts as an attempt too. A language without a
    // configuration is never marked.
    _tried = static_cast<LanguageId>(static_cast<U>(_tried) | bit);
    // A broken table must not take the game down: the language stays unloaded.
    try {
      addLanguageImplementation(config.loadLanguage(*this));
    } catch (const std::exception& e) {
      engine::Log::error("[ConfigurableLocalizer] Loading language " + engine::enumName(config.languageId) +
                             " failed\n" + e.what(),
                         this);
    }
    // Asks the base class again, which gives null if the load threw before the language was added.
    return Localizer::getLanguageImplementation(id);
  }
  return nullptr;
}

engine::Routine ConfigurableLocalizer::awakeEx() {
  co_yield Localizer::awakeEx();
  if (localisations.empty()) {
    engine::Log::error("No languages implemented", this);
    co_return;
  }
  // A second configuration of one language is refused as it always was; the first one counts.
  LanguageId seen = LanguageId::None;
  // This pass only reports. Repeats stay in the list, and lookups stop at the first match.
  for (const auto& config : AvailableLocalizations()) {
    // The test for None is needed because an empty value counts as contained in any set, even the
    // initial one.
    if (config.languageId != LanguageId::None && allBitsIn(config.languageId, seen))
      engine::Log::error("Language with ID '" + engine::enumName(config.languageId) + "' exists already", this);
    seen = static_cast<LanguageId>(static_cast<U>(seen) | static_cast<U>(config.languageId));
  }
  // A language chosen earlier is kept. Otherwise the condition itself loads English, and it is set
  // only if that worked.
  if (CurrentLanguage() == LanguageId::None && getLanguageImplementation(LanguageId::English))
    setLanguage(LanguageId::English);
}

std::vector<ConfigurableLocalizer::LanguageConfig> ConfigurableLocalizer::builtinLocalisations() {
  struct Entry {
    LanguageId id;
    const char* ownName;
  };
  // Own names are UTF-8 bytes. Some literals are split because a hex escape swallows following hex
  // digits: the "a" of "ais" would otherwise join \xA7.
  static const Entry entries[] = {
      {LanguageId::English, "English"},         {LanguageId::German, "Deutsch"},
      {LanguageId::French, "Fran\xC3\xA7" "ais"}, {LanguageId::Spanish, "Espa\xC3\xB1ol"},
      {LanguageId::Italian, "Italiano"},        {LanguageId::Portuguese, "Portugu\xC3\xAAs"},
      {LanguageId::Dutch, "Nederlands"},        {LanguageId::Polish, "Polski"},
      {LanguageId::Czech, "\xC4\x8C" "e\xC5\xA1tina"},
      {LanguageId::Russian, "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
      {LanguageId::Ukrainian, "\xD0\xA3\xD0\xBA\xD1\x80\xD0\xB0\xD1\x97\xD0\xBD\xD1\x81\xD1\x8C\xD0\xBA\xD0\xB0"},
      {LanguageId::Turkish, "T\xC3\xBCrk\xC3\xA7" "e"},
      {LanguageId::Japanese, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {LanguageId::Korean, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
      {LanguageId::ChineseSimplified, "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87"},
      {LanguageId::ChineseTraditional, "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87"},
  };
  std::vector<LanguageConfig> list;
  for (const Entry& e : entries) {
    const std::string name = engine::enumName(e.id);
    std::string code;
    getLanguageCode(e.id, code);
    // The enum name forms both paths, so German maps to Localisation/German and
    // Localisation/Flags/German; renaming an enum entry means renaming its resources.
    list.push_back(LanguageConfig::fromResource(e.id, code, e.ownName, "Localisation/" + name,
                                                "Localisation/Flags/" + name));
  }
  return list;
}

}  // namespace Vt::Essentials
