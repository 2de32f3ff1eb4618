// The localizer configured with the languages the game ships, each with its tab-separated
// text table; loads every available language at start-up and selects English by default.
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

    LanguageId languageId = LanguageId::None;
    const std::string& LanguageShort() const { return _languageShort; }
    const std::string& LocalizedLanguageName() const { return _localizedLanguageName; }
    const std::shared_ptr<engine::TextAsset>& TextFile() const { return _textFile; }
    // Resource path of the flag picture for the language menu.
    const std::string& Flag() const { return _flag; }

    bool isAvailable(LanguageId languageFlags) const;
    // A missing table is logged and gives a language without texts.
    std::unique_ptr<LanguageImplementation> loadLanguage(Localizer& localizer) const;

   private:
    std::string _languageShort;
    std::string _localizedLanguageName;
    std::shared_ptr<engine::TextAsset> _textFile;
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
  void loadAvailableLanguages();

  // The sixteen languages of the built-in content, tables from the resources folder
  // "Localisation/<LanguageName>".
  static std::vector<LanguageConfig> builtinLocalisations();

 protected:
  engine::Routine awakeEx() override;

 private:
  std::optional<std::vector<LanguageConfig>> _availableLocalizations;
};

}  // namespace Vt::Essentials
