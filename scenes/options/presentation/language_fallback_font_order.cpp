/*
 * Copies the font's own fallback list at start, then on a service change replaces the list with
 * the one mapped to the current language. Destruction writes the copy back.
 */
#include "scenes/options/presentation/language_fallback_font_order.h"

namespace Vt::GameSDK::Options {

engine::Routine LanguageFallbackFontOrder::awakeEx() {
  // The localizer's change is the language switch.
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(localizer, {}, false, true, true)};
  // SetOrder overwrites the font's list, so the later restore depends on this copy.
  if (fontAsset) fallback = FallbackMapping{Essentials::LanguageId::None, fontAsset->fallbacks};
}

const LanguageFallbackFontOrder::FallbackMapping* LanguageFallbackFontOrder::mappingFor(
    Essentials::LanguageId language) const {
  // The first override for a language wins.
  for (const FallbackMapping& m : overrides)
    if (m.LanguageId() == language) return &m;
  return fallback ? &*fallback : nullptr;
}

void LanguageFallbackFontOrder::onServiceChanged() {
  if (!fontAsset || !localizer) return;
  if (const FallbackMapping* m = mappingFor(localizer->CurrentLanguage())) m->SetOrder(*fontAsset);
}

void LanguageFallbackFontOrder::onDestroyEx() {
  if (fontAsset && fallback) fallback->SetOrder(*fontAsset);
}

}  // namespace Vt::GameSDK::Options
