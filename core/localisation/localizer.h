// The localisation entry point: one localizer at a time turns text ids into texts of the
// current language; static tables map locale codes and language names to language ids.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/localisation/language_id.h"
#include "core/localisation/language_implementation.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::Essentials {

class Localizer : public SingletonInitializationBehaviour<Localizer> {
  ENGINE_TYPE(Localizer, "Vt.Essentials.Localizer", InitializationBehaviour<>)

 public:
  using LanguageId = Vt::Essentials::LanguageId;

  static constexpr const char* prefix_noStore = "LC_NOSTORE_";
  static constexpr const char* identifierPrefix = "LC_";
  static constexpr const char* errorPrefix = "ERR";

  Localizer() = default;
  Localizer(const Localizer& o) : SingletonInitializationBehaviour<Localizer>(o) {}
  ~Localizer() override;

  // The text of the id in the current language; the empty text, silently, without a localizer.
  static std::string text(std::string_view textID);
  static bool parseLanguageIdByName(std::string_view languageString, LanguageId& id);
  static bool parseLanguageIdByLocale(std::string_view locale, LanguageId& id);
  static bool getLanguageCode(LanguageId id, std::string& languageCode);
  static std::string getLanguageWithoutDialect(std::string_view lang);
  static std::string getDialect(std::string_view lang);

  static const std::map<std::string, LanguageId, std::less<>>& languageLookup();
  static const std::map<std::string, LanguageId, std::less<>>& languageKeyLookup();
  static const std::map<LanguageId, std::string>& languageCodeLookup();

  LanguageImplementation* CurrentLanguageImplementation() const { return current_; }
  LanguageId CurrentLanguage() const { return currentLanguage_; }

  // False (logged) when the language is not loaded; the language in force then stays.
  virtual bool setLanguage(LanguageId id);
  virtual LanguageImplementation* getLanguageImplementation(LanguageId id);
  virtual std::string _localizeText(std::string_view textID);

  // Takes ownership; a second language of the same id is refused (logged).
  void addLanguageImplementation(std::unique_ptr<LanguageImplementation> language);
  bool isIdentifier(std::string_view text) const;

 protected:
  std::map<LanguageId, std::unique_ptr<LanguageImplementation>> _languages;

 private:
  LanguageImplementation* current_ = nullptr;
  LanguageId currentLanguage_ = LanguageId::None;
};

}  // namespace Vt::Essentials
