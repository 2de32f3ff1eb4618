// The localizer configured with the languages the game ships, each with its tab-separated
// text table; selects English by default. A language's table is read and parsed when the
// language is first asked for (English at start-up, the player's language, a switch), so
// start-up does not parse the tables of languages nobody reads.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/localisation/localizer.h"
#include "engine/assets/text_asset.h"

namespace Vt::Essentials {

class ConfigurableLocalizer : public Localizer {
  ENGINE_TYPE(ConfigurableLocalizer, "Vt.Essentials.ConfigurableLocalizer", Localizer)

 public:
  class LanguageConfig {
   public:
    LanguageConfig() = default;
    LanguageConfig(LanguageId id, std::string languageShort, std::string localizedName,
                   std::shared_ptr<engine::TextAsset> textFile, std::string flag = {})
        : languageId(id),
          _languageShort(std::move(languageShort)),
          _localizedLanguageName(std::move(localizedName)),
          _textFile(std::move(textFile)),
          _flag(std::move(flag)) {}
    // A language whose table is read from the built-in resources when it is first needed.
    static LanguageConfig fromResource(LanguageId id, std::string languageShort, std::string localizedName,
                                       std::string resourcePath, std::string flag = {});

    LanguageId languageId = LanguageId::None;
    const std::string& LanguageShort() const { return _languageShort; }
    const std::string& LocalizedLanguageName() const { return _localizedLanguageName; }
    // The table, read from its resource on the first call when it was configured by path.
    const std::shared_ptr<engine::TextAsset>& TextFile() const;
    // Resource path of the flag picture for the language menu.
    const std::string& Flag() const { return _flag; }

    bool isAvailable(LanguageId languageFlags) const;
    // A missing table is logged and gives a language without texts.
    std::unique_ptr<LanguageImplementation> loadLanguage(Localizer& localizer) const;

   private:
    std::string _languageShort;
    std::string _localizedLanguageName;
    mutable std::shared_ptr<engine::TextAsset> _textFile;
    std::string _resourcePath;
    mutable bool _resourceRead = false;
    std::string _flag;
  };

  static void reflect(engine::TypeBuilder<ConfigurableLocalizer>& t);

  ConfigurableLocalizer() = default;
  ConfigurableLocalizer(const ConfigurableLocalizer& o)
      : Localizer(o),
        showUnsupportedInEditor(o.showUnsupportedInEditor),
        localisations(o.localisations),
        _availableLanguages(o._availableLanguages) {}

  bool showUnsupportedInEditor = true;
  std::vector<LanguageConfig> localisations;
  LanguageId _availableLanguages = LanguageId::Everything;

  bool languageAvailable(LanguageId language) const;
  const std::vector<LanguageConfig>& AvailableLocalizations();
  // Loads every available language now (tools, tests); the game loads each on first use.
  void loadAvailableLanguages();
  // A loaded language, or the available language of that id loaded now; null otherwise.
  LanguageImplementation* getLanguageImplementation(LanguageId id) override;

  // The sixteen languages of the built-in content, tables from the resources folder
  // "Localisation/<LanguageName>".
  static std::vector<LanguageConfig> builtinLocalisations();

 protected:
  engine::Routine awakeEx() override;

 private:
  std::optional<std::vector<LanguageConfig>> _availableLocalizations;
  // Languages whose load was tried (a failed one is not tried again).
  LanguageId _tried = LanguageId::None;
};

}  // namespace Vt::Essentials
