// Orders a font's fallback fonts by the current language, so characters missing from the main
// font come from the fonts that suit it; the font's own order is put back when it goes.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "core/localisation/language_id.h"
#include "core/localisation/localizer.h"
#include "engine/text/font_asset.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::Options {

class LanguageFallbackFontOrder : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(LanguageFallbackFontOrder, "Vt.GameSDK.Options.LanguageFallbackFontOrder",
              Essentials::InitializationBehaviour<>)

 public:
  struct FallbackMapping {
    Essentials::LanguageId _languageId = Essentials::LanguageId::None;
    std::vector<std::shared_ptr<engine::FontAsset>> fallbackOrder;
    [[nodiscard]] Essentials::LanguageId LanguageId() const { return _languageId; }
    void SetOrder(engine::FontAsset& font) const {
      font.fallbacks = fallbackOrder;
      engine::FontSettings::fallbacksChanged();
    }
  };

  LanguageFallbackFontOrder() = default;
  LanguageFallbackFontOrder(const LanguageFallbackFontOrder& o)
      : Essentials::InitializationBehaviour<>(o), fontAsset(o.fontAsset), overrides(o.overrides) {}

  std::shared_ptr<engine::FontAsset> fontAsset;
  std::vector<FallbackMapping> overrides;

  // The order for `language`: its override, else the font's own order from start-up.
  [[nodiscard]] const FallbackMapping* mappingFor(Essentials::LanguageId language) const;

  // Starts before ordinary components, so texts lay out with the language's order at once.
  static void reflect(engine::TypeBuilder<LanguageFallbackFontOrder>& t) { t.executionOrder(-300); }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
  void onDestroyEx() override;

 private:
  std::optional<FallbackMapping> fallback;
  Essentials::Localizer* localizer = nullptr;
};

}  // namespace Vt::GameSDK::Options
